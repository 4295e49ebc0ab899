/*
 * Registers the mutable paragraph style class with NSParagraphStyle as its base.
 */
#include "uikit/NSMutableParagraphStyle.h"

VM_REGISTER_CLASS(NSMutableParagraphStyle, NSParagraphStyle) {}

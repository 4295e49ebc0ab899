/*
 * Registers the launch screen's class; its behaviour is all inherited.
 */
#include "app/LaunchVC.h"

VM_REGISTER_CLASS(LaunchVC, ParentViewController) {}

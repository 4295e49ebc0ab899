#pragma once
// The stack of current drawing contexts. Image contexts are opened and closed in pairs; the
// renderer also pushes the context it draws a view with, so draw() code can ask for it.

#include <memory>

#include "coregraphics/CGContext.h"
#include "coregraphics/CGGeometry.h"

class UIImage;

// Opens a bitmap context of the size in points at the scale (0: the main screen's) and makes it
// current. A size without area (or too large to allocate) opens an entry with no context, so
// the matching End still balances and UIGraphicsGetCurrentContext() answers null meanwhile.
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
// The context on top of the stack, or null when none is open.
CGContextRef UIGraphicsGetCurrentContext();
// A copy of the current image context's pixels, or null when the current entry is not an image
// context.
std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext();
// Closes the top image context; does nothing when none is open.
void UIGraphicsEndImageContext();

// Makes a context current without owning it, until the matching pop.
void UIGraphicsPushContext(CGContextRef context);
void UIGraphicsPopContext();

#pragma once
// Where the application hands input to the view tree: touches go to the gesture recognizers of
// the touched view and its ancestors first, then to the view's responder chain; the wheel
// scrolls the innermost scroll view under the pointer; keys and text go to the first responder.

#include <string>

#include "coregraphics/CGGeometry.h"
#include "uikit/UIResponder.h"
#include "uikit/UITouch.h"

class UIView;
class UIEvent;

namespace EventDispatch {
void deliverTouches(UIView& view, const UITouchList& touches, const UIEvent* event,
                    UITouchPhase phase);
void deliverWheel(UIView& root, CGPoint point, double dx, double dy);
void deliverKey(const std::string& key);
void deliverText(const std::string& text);
}  // namespace EventDispatch

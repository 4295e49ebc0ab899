/*
 * Turns the focus changes of text inputs into keyboard notifications, from one state shared by the
 * whole process. When focus moves, the new input calls inputWillBegin(), the old one's
 * inputDidEnd() then stays quiet, and inputDidBegin() announces the move from the old frame to the
 * new.
 */
#include "uikit/UIKeyboard.h"

#include "foundation/NotificationCenter.h"
#include "uikit/UIScreen.h"
#include "uikit/UIView.h"
#include "uikit/UIWindow.h"

namespace {
constexpr double kAnimationSeconds = 0.25;

struct KeyboardState {
    bool visible = false;
    bool focusMoving = false;
    // The last frame announced; read only while visible is true.
    CGRect frame;
};

KeyboardState& state() {
    static KeyboardState s;
    return s;
}

CGRect areaOf(const UIView* view) {
    if (view) {
        if (auto w = view->window()) return w->bounds();
    }
    return UIScreen::main()->bounds();
}

Any rectValue(const CGRect& r) {
    return Any(AnyRect{r.origin.x, r.origin.y, r.size.width, r.size.height});
}

void post(const char* name, const CGRect& begin, const CGRect& end) {
    AnyMap info{{UIKeyboardFrameBeginUserInfoKey, rectValue(begin)},
                {UIKeyboardFrameEndUserInfoKey, rectValue(end)},
                {UIKeyboardAnimationDurationUserInfoKey, Any(kAnimationSeconds)}};
    NotificationCenter::defaultCenter().post(name, nullptr, Any(info));
}
}  // namespace

CGRect UIKeyboard::shownFrame(const UIView* forView) {
    CGRect area = areaOf(forView);
    // A window 800 points high gives a height of 320 and a top edge at 480.
    CGFloat height = area.height() * 0.4;
    return {area.minX(), area.maxY() - height, area.width(), height};
}

bool UIKeyboard::isVisible() {
    return state().visible;
}

void UIKeyboard::inputWillBegin() {
    state().focusMoving = true;
}

void UIKeyboard::inputDidNotBegin() {
    state().focusMoving = false;
}

void UIKeyboard::inputDidBegin(const UIView& input) {
    auto& s = state();
    s.focusMoving = false;
    CGRect end = shownFrame(&input);
    // A hidden keyboard starts one height below its place, just under the bottom edge: with the
    // end at 480 and a height of 320 it begins at 800.
    CGRect begin = s.visible ? s.frame : end.offsetBy(0, end.height());
    // The state changes before the posts, so an observer that asks isVisible() gets the new
    // answer.
    s.visible = true;
    s.frame = end;
    post(UIKeyboardWillShowNotification, begin, end);
    post(UIKeyboardWillChangeFrameNotification, begin, end);
}

void UIKeyboard::inputDidEnd(const UIView& input) {
    auto& s = state();
    // The next input's inputDidBegin announces the move from this frame.
    if (!s.visible || s.focusMoving) return;
    (void)input;
    CGRect begin = s.frame;
    CGRect end = begin.offsetBy(0, begin.height());
    s.visible = false;
    post(UIKeyboardWillHideNotification, begin, end);
    post(UIKeyboardWillChangeFrameNotification, begin, end);
}

void UIKeyboard::reset() {
    state() = KeyboardState{};
}

bool UIKeyInput::handleKey(const std::string& key) {
    if (key == "Return") {
        insertText("\n");
        return true;
    }
    if (key == "Backspace") {
        deleteBackward();
        return true;
    }
    return false;
}

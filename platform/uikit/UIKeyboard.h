#pragma once
// The on-screen keyboard, as the program simulates it: no keys are drawn, but a text input that
// becomes first responder announces a keyboard covering the bottom 40 % of its window (or of
// the main screen when it is in none), and announces its going when it resigns. Focus moving
// straight from one text input to another announces the new frame without a hide in between.
//
// Notifications have no sender; their user information holds the begin and end frames as
// rectangles in window coordinates and the animation duration in seconds.

#include <string>

#include "coregraphics/CGGeometry.h"

class UIView;

inline constexpr const char* UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* UIKeyboardWillChangeFrameNotification =
    "UIKeyboardWillChangeFrameNotification";
inline constexpr const char* UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* UIKeyboardAnimationDurationUserInfoKey =
    "UIKeyboardAnimationDurationUserInfoKey";

// Raw values as the platform defines them; `alert` is the same keyboard as `dark`.
enum class UIKeyboardAppearance : int { defaultAppearance = 0, dark = 1, light = 2, alert = 1 };

enum class UIReturnKeyType : int {
    defaultKey = 0,
    go = 1,
    google = 2,
    join = 3,
    next = 4,
    route = 5,
    search = 6,
    send = 7,
    yahoo = 8,
    done = 9,
    emergencyCall = 10,
    continueKey = 11,
};

namespace UIKeyboard {
// The frame a keyboard for the view's window takes when shown.
CGRect shownFrame(const UIView* forView);
bool isVisible();
// Called by text inputs around their becoming first responder: between inputWillBegin and
// inputDidBegin (or inputDidNotBegin) the previous input's end announces nothing, so focus
// moving from one input to another shows no hide.
void inputWillBegin();
void inputDidNotBegin();
void inputDidBegin(const UIView& input);
void inputDidEnd(const UIView& input);
// Between tests.
void reset();
}  // namespace UIKeyboard

// A responder that takes typed text: the application hands it text input, "Backspace" and
// "Return" while it is first responder.
class UIKeyInput {
public:
    virtual ~UIKeyInput() = default;
    virtual bool hasText() const = 0;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    // A named key from the backend ("Return", "Backspace", ...): Return inserts "\n" (which a
    // single-line field takes as the return key), Backspace deletes backward. True when taken.
    virtual bool handleKey(const std::string& key);
};

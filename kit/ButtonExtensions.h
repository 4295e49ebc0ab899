#pragma once
// A button can carry one closure that runs on touch-up-inside. The closure is kept on the button
// as an associated object (retained, policy 769) under one program-wide key, and the button is
// its own target for the action "handleButtonTouchEventWithSender:", registered once however
// often a closure is attached, so a tap runs the current closure exactly once. A button's title
// can also be painted with the game's gradient.

#include <functional>
#include <memory>
#include <string>

class NSObject;
class UIButton;

using UIButtonHandler = std::function<void(const std::shared_ptr<UIButton>&)>;

// The key is this variable's address; its text plays no part in the look-up.
extern const std::string genericTouchUpInsideHandler;

// Replaces (and releases) any closure attached before.
void addTouchUpInsideHandler(UIButton& button, UIButtonHandler handler);
// The same with a closure that runs `action` on the screen while the screen is alive: the
// button does not keep its screen.
template <class Screen, class Action>
void addTouchUpInsideHandler(UIButton& button, Screen& screen, Action action) {
    std::weak_ptr<Screen> weak = screen.template weakSelf<Screen>();
    addTouchUpInsideHandler(button, [weak, action](const std::shared_ptr<UIButton>&) {
        if (auto alive = weak.lock()) action(*alive);
    });
}
// The action: runs the button's closure with the sender; nothing when it carries none.
void handleButtonTouchEvent(UIButton& button, const std::shared_ptr<UIButton>& sender);

// The title colour for the normal state becomes the gradient pattern at the size the title
// label's frame has now (zero without a title label). Later layout does not repaint it.
void setGradientTitleColor(UIButton& button);

#include "kit/ButtonExtensions.h"

#include "kit/AppColors.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"

const std::string genericTouchUpInsideHandler = "genericTouchUpInsideHandler";

namespace {
// A closure as an object, so it can be associated with the button.
class ButtonHandlerBox : public NSObject {
public:
    explicit ButtonHandlerBox(UIButtonHandler h) : handler(std::move(h)) {}
    UIButtonHandler handler;
};

constexpr const char* kSelector = "handleButtonTouchEventWithSender:";

// Every button answers the action, as the category method does on the platform.
[[maybe_unused]] const bool selectorRegistered = [] {
    UIButton::staticClassInfo().selectors[kSelector] = [](NSObject& o, const Any& sender) {
        handleButtonTouchEvent(static_cast<UIButton&>(o), sender.as<UIButton>());
    };
    return true;
}();
}  // namespace

void addTouchUpInsideHandler(UIButton& button, UIButtonHandler handler) {
    button.setAssociatedObject(&genericTouchUpInsideHandler,
                               Any(std::make_shared<ButtonHandlerBox>(std::move(handler))),
                               AssociationPolicy::retain);
    button.addTarget(button.self(), kSelector, UIControlEvents::touchUpInside);
}

void handleButtonTouchEvent(UIButton& button, const std::shared_ptr<UIButton>& sender) {
    auto box = button.associatedObject(&genericTouchUpInsideHandler).as<ButtonHandlerBox>();
    if (box && box->handler) {
        auto handler = box->handler;  // the closure may replace itself while it runs
        handler(sender);
    }
}

void setGradientTitleColor(UIButton& button) {
    auto title = button.titleLabel();
    button.setTitleColor(gradientPatternColor(title ? title->frame().size : CGSize{}),
                         UIControlStateNormal);
}

#pragma once
// One button of an alert: a title, a style and what a tap on it does after the alert starts
// to close. Without a handler the button only closes the alert.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/NSObject.h"

enum class UIAlertActionStyle : int { defaultStyle = 0, cancel = 1, destructive = 2 };

class UIAlertAction : public NSObject {
public:
    VM_CLASS(UIAlertAction, NSObject)

    using Handler = std::function<void(const std::shared_ptr<UIAlertAction>&)>;

    UIAlertAction() = default;
    UIAlertAction(std::optional<std::string> title, UIAlertActionStyle style,
                  Handler handler = nullptr)
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

    const std::optional<std::string>& title() const { return title_; }
    UIAlertActionStyle style() const { return style_; }
    const Handler& handler() const { return handler_; }
    bool isEnabled = true;

private:
    std::optional<std::string> title_;
    UIAlertActionStyle style_ = UIAlertActionStyle::defaultStyle;
    Handler handler_;
};

#include "kit/TextFieldExtensions.h"

#include "uikit/NSAttributedString.h"
#include "uikit/UIColor.h"
#include "uikit/UITextField.h"

namespace {
[[maybe_unused]] const bool propertyRegistered = [] {
    UITextField::staticClassInfo().properties["placeholderColor"] = [](NSObject& o, const Any& v) {
        auto color = UIColor::fromAny(v);
        if (!color && !v.isNone()) return false;
        setPlaceholderColor(static_cast<UITextField&>(o), color);
        return true;
    };
    return true;
}();
}  // namespace

std::shared_ptr<UIColor> placeholderColor(const UITextField& field) {
    auto placeholder = field.attributedPlaceholder();
    if (!placeholder || placeholder->length() == 0) return nullptr;
    return placeholder->attribute(NSAttributedString::Key::foregroundColor, 0).as<UIColor>();
}

void setPlaceholderColor(UITextField& field, const std::shared_ptr<UIColor>& color) {
    if (!color) return;
    field.setAttributedPlaceholder(std::make_shared<NSAttributedString>(
        field.placeholder().value_or(""),
        NSAttributes{{NSAttributedString::Key::foregroundColor, Any(color)}}));
}

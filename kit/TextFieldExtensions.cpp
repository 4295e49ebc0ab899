/*
 * Registers a colour property on UITextField during static initialisation, then reads and writes
 * that colour through the field's attributed placeholder, so no colour is stored here.
 */
#include "kit/TextFieldExtensions.h"

#include "uikit/NSAttributedString.h"
#include "uikit/PropertyValues.h"
#include "uikit/UIColor.h"
#include "uikit/UITextField.h"

namespace {
[[maybe_unused]] const bool propertyRegistered = [] {
    ClassBuilder<UITextField>(UITextField::staticClassInfo())
        .property("placeholderColor", &setPlaceholderColor, ValueKind::colorOrNone);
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
    // The string is rebuilt from the plain text, so other attributes of the earlier attributed
    // placeholder are dropped.
    field.setAttributedPlaceholder(std::make_shared<NSAttributedString>(
        field.placeholder().value_or(""),
        NSAttributes{{NSAttributedString::Key::foregroundColor, Any(color)}}));
}

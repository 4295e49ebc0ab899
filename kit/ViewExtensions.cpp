#include "kit/ViewExtensions.h"

#include "uikit/PropertyValues.h"
#include "uikit/UIColor.h"
#include "uikit/UIView.h"

namespace {
// The loader already knows "cornerRadius" and "borderWidth" with these meanings; the border
// colour joins them under the name the interface files use.
[[maybe_unused]] const bool propertyRegistered = [] {
    ClassBuilder<UIView>(UIView::staticClassInfo())
        .property("borderColorApp", &setBorderColorApp, ValueKind::colorOrNone);
    return true;
}();
}  // namespace

CGFloat cornerRadius(const UIView& view) {
    return view.layer().cornerRadius();
}

void setCornerRadius(UIView& view, CGFloat radius) {
    view.layer().setCornerRadius(radius);
    view.layer().setMasksToBounds(true);
}

std::shared_ptr<UIColor> borderColorApp(const UIView& view) {
    auto cg = view.layer().borderColor();
    return cg ? std::make_shared<UIColor>(cg) : nullptr;
}

void setBorderColorApp(UIView& view, const std::shared_ptr<UIColor>& color) {
    view.layer().setBorderColor(color ? color->cgColor() : nullptr);
}

CGFloat borderWidth(const UIView& view) {
    return view.layer().borderWidth();
}

void setBorderWidth(UIView& view, CGFloat width) {
    view.layer().setBorderWidth(width);
}

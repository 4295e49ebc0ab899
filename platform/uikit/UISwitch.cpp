#include "uikit/UISwitch.h"

#include <algorithm>

#include "coregraphics/CGContext.h"
#include "uikit/PropertyValues.h"
#include "uikit/UIColor.h"

VM_REGISTER_CLASS(UISwitch, UIControl) {
    c.property("on", [](NSObject& o, const Any& v) {
        auto b = PropertyValues::flag(v);
        if (b) static_cast<UISwitch&>(o).setOn(*b);
        return b.has_value();
    });
    c.property("onTintColor", [](NSObject& o, const Any& v) {
        auto color = UIColor::fromAny(v);
        if (!color && !v.isNone()) return false;
        static_cast<UISwitch&>(o).setOnTintColor(color);
        return true;
    });
    c.property("thumbTintColor", [](NSObject& o, const Any& v) {
        auto color = UIColor::fromAny(v);
        if (!color && !v.isNone()) return false;
        static_cast<UISwitch&>(o).setThumbTintColor(color);
        return true;
    });
}

UISwitch::UISwitch() : UISwitch(CGRect({0, 0}, defaultSize)) {}

UISwitch::UISwitch(const CGRect& frame) : UIControl(frame) {}

void UISwitch::setOn(bool on, bool animated) {
    (void)animated;
    if (on == on_) return;
    on_ = on;
    setNeedsDisplay();
}

void UISwitch::setOnTintColor(const std::shared_ptr<UIColor>& color) {
    onTintColor_ = color;
    setNeedsDisplay();
}

void UISwitch::setThumbTintColor(const std::shared_ptr<UIColor>& color) {
    thumbTintColor_ = color;
    setNeedsDisplay();
}

void UISwitch::endTracking(const UITouch& touch, const UIEvent* event, bool inside) {
    UIControl::endTracking(touch, event, inside);
    if (!inside) return;
    setOn(!on_, true);
    sendActions(UIControlEvents::valueChanged);
}

void UISwitch::draw(CGContext& context, const CGRect& rect) {
    (void)rect;
    const CGRect b = bounds();
    const CGFloat h = b.height(), radius = h / 2;
    static const auto offTrack =
        std::make_shared<UIColor>(233 / 255.0, 233 / 255.0, 234 / 255.0, 1);
    static const auto green = std::make_shared<UIColor>(52 / 255.0, 199 / 255.0, 89 / 255.0, 1);
    auto track = on_ ? (onTintColor_ ? onTintColor_ : green) : offTrack;
    context.setFillColor(track->cgColor());
    context.beginPath();
    context.addRoundedRect(b, radius);
    context.fillPath();

    const CGFloat inset = 2, d = std::max(0.0, h - 2 * inset);
    CGFloat x = on_ ? b.maxX() - inset - d : b.minX() + inset;
    CGRect thumb{x, b.minY() + inset, d, d};
    // A faint ring stands in for the platform's shadow, so a white thumb shows on a pale track.
    context.setFillColor(UIColor::white(0, 0.12)->cgColor());
    context.beginPath();
    context.addEllipse(thumb.insetBy(-0.5, -0.5));
    context.fillPath();
    context.setFillColor((thumbTintColor_ ? thumbTintColor_ : UIColor::white())->cgColor());
    context.beginPath();
    context.addEllipse(thumb);
    context.fillPath();
    if (!isEnabled()) {
        context.setFillColor(UIColor::white(1, 0.5)->cgColor());
        context.beginPath();
        context.addRoundedRect(b, radius);
        context.fillPath();
    }
}

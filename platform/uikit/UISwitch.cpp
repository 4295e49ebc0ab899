/*
 * Keeps an on/off state and paints it from thumb_, a position from 0 to 1 that sets both the
 * thumb's place and the track's colour. setOn changes the state at once and either jumps thumb_ to
 * its end or lets a tween move it there, asking for a redraw each time. A touch that ends inside
 * goes through the same setOn and then reports valueChanged.
 */
#include "uikit/UISwitch.h"

#include <algorithm>

#include "coregraphics/CGContext.h"
#include "uikit/PropertyValues.h"
#include "uikit/UIColor.h"
#include "uikit/UIViewAnimation.h"

VM_REGISTER_CLASS(UISwitch, UIControl) {
    c.property(
        "on", [](UISwitch& s, bool on) { s.setOn(on); }, ValueKind::flag);
    c.property("onTintColor", &UISwitch::setOnTintColor, ValueKind::colorOrNone);
    c.property("thumbTintColor", &UISwitch::setThumbTintColor, ValueKind::colorOrNone);
}

UISwitch::UISwitch() : UISwitch(CGRect({0, 0}, defaultSize)) {}

UISwitch::UISwitch(const CGRect& frame) : UIControl(frame) {}

namespace {
constexpr double kSlideSeconds = 0.25;

// The colour a given part of the way from one to the other.
std::shared_ptr<UIColor> mix(const std::shared_ptr<UIColor>& from,
                             const std::shared_ptr<UIColor>& to, double t) {
    // A pattern has no single colour to blend, so the result flips from one to the other at the
    // halfway point; colours that give no components do the same below.
    if (t <= 0 || from->isPattern()) return t < 0.5 ? from : to;
    if (t >= 1 || to->isPattern()) return t < 0.5 ? from : to;
    CGFloat r0, g0, b0, a0, r1, g1, b1, a1;
    if (!from->getRed(r0, g0, b0, a0) || !to->getRed(r1, g1, b1, a1)) return t < 0.5 ? from : to;
    // Each component is blended on its own: red from 233/255 to 52/255 at t 0.5 gives 142.5/255.
    return std::make_shared<UIColor>(r0 + (r1 - r0) * t, g0 + (g1 - g0) * t, b0 + (b1 - b0) * t,
                                     a0 + (a1 - a0) * t);
}
}  // namespace

void UISwitch::setOn(bool on, bool animated) {
    if (on == on_) return;
    on_ = on;
    // Every change takes a new number, even one without animation, so callbacks of an earlier
    // slide find a different slide_ and leave thumb_ alone.
    unsigned token = ++slide_;
    double target = on ? 1 : 0;
    // An expired weak_from_this means no shared_ptr owns the switch, as during construction;
    // self() has nothing to share then, so the thumb jumps.
    if (!animated || !UIViewAnimation::areAnimationsEnabled() || weak_from_this().expired()) {
        thumb_ = target;
        setNeedsDisplay();
        return;
    }
    // The slide starts where the thumb is now, so turning back midway causes no jump: from 0.6
    // towards 0, t 0.5 gives 0.3.
    double from = thumb_;
    std::weak_ptr<UISwitch> weak = self<UISwitch>();
    UIViewAnimation::tween(self<UIView>(), kSlideSeconds, [weak, token, from, target](double t) {
        auto me = weak.lock();
        if (!me || me->slide_ != token) return;
        me->thumb_ = from + (target - from) * t;
        me->setNeedsDisplay();
    });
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
    // The state changes before the actions are sent, so a handler reads the new isOn() even while
    // the thumb is still sliding.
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
    auto track = mix(offTrack, onTintColor_ ? onTintColor_ : green, thumb_);
    context.setFillColor(track->cgColor());
    context.beginPath();
    context.addRoundedRect(b, radius);
    context.fillPath();

    const CGFloat inset = 2, d = std::max(0.0, h - 2 * inset);
    // At 51 by 31 the thumb is 27 across, and x runs from 2 when off to 22 when on, leaving a gap
    // of 2 at either end.
    CGFloat x = b.minX() + inset + (b.width() - 2 * inset - d) * thumb_;
    CGRect thumb{x, b.minY() + inset, d, d};
    // A faint ring stands in for the platform's shadow, so a white thumb shows on a pale track.
    context.setFillColor(UIColor::white(0, 0.12)->cgColor());
    context.beginPath();
    // Half a point larger on each side and painted before the thumb, so only its rim remains
    // visible.
    context.addEllipse(thumb.insetBy(-0.5, -0.5));
    context.fillPath();
    context.setFillColor((thumbTintColor_ ? thumbTintColor_ : UIColor::white())->cgColor());
    context.beginPath();
    context.addEllipse(thumb);
    context.fillPath();
    // The half-transparent white must come last to pale the track and the thumb together.
    if (!isEnabled()) {
        context.setFillColor(UIColor::white(1, 0.5)->cgColor());
        context.beginPath();
        context.addRoundedRect(b, radius);
        context.fillPath();
    }
}

#pragma once
// An on/off switch: a rounded track, filled with the on-tint colour when on (a pattern colour
// tiles from the switch's origin), and a round thumb at the end it points to. A tap toggles it
// and reports valueChanged before touchUpInside; setting isOn from code reports nothing. Turned
// with animation (a tap does) the thumb slides across and the track's colour follows it.

#include <memory>

#include "uikit/UIControl.h"

class UIColor;

class UISwitch : public UIControl {
public:
    VM_CLASS(UISwitch, UIControl)

    // The platform's size.
    static constexpr CGSize defaultSize{51, 31};

    UISwitch();
    explicit UISwitch(const CGRect& frame);

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    // Null: the platform's green.
    std::shared_ptr<UIColor> onTintColor() const { return onTintColor_; }
    void setOnTintColor(const std::shared_ptr<UIColor>& color);
    // Null: white.
    std::shared_ptr<UIColor> thumbTintColor() const { return thumbTintColor_; }
    void setThumbTintColor(const std::shared_ptr<UIColor>& color);
    // Where the thumb stands: 0 at the off end, 1 at the on end.
    double thumbPosition() const { return thumb_; }

    // UIView
    CGSize intrinsicContentSize() const override { return defaultSize; }
    CGSize sizeThatFits(const CGSize& size) const override { return (void)size, defaultSize; }
    void draw(CGContext& context, const CGRect& rect) override;

protected:
    void endTracking(const UITouch& touch, const UIEvent* event, bool inside) override;

private:
    bool on_ = false;
    double thumb_ = 0;
    unsigned slide_ = 0;  // the latest slide; an older one stops
    std::shared_ptr<UIColor> onTintColor_;
    std::shared_ptr<UIColor> thumbTintColor_;
};

#pragma once
// An on/off switch: a rounded track, filled with the on-tint colour when on (a pattern colour
// tiles from the switch's origin), and a round thumb at the end it points to. A tap toggles it
// and reports valueChanged before touchUpInside; setting isOn from code reports nothing.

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

    // UIView
    CGSize intrinsicContentSize() const override { return defaultSize; }
    CGSize sizeThatFits(const CGSize& size) const override { return (void)size, defaultSize; }
    void draw(CGContext& context, const CGRect& rect) override;

protected:
    void endTracking(const UITouch& touch, const UIEvent* event, bool inside) override;

private:
    bool on_ = false;
    std::shared_ptr<UIColor> onTintColor_;
    std::shared_ptr<UIColor> thumbTintColor_;
};

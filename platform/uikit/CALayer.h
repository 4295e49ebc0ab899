#pragma once
// The drawing attributes a view keeps on its layer: corner radius, clipping to the bounds and
// the border. Each view owns exactly one layer; changing it asks the view to be drawn again.
// Shadows and sublayers are not part of it; the view animations running on the view can be
// stopped here.

#include <memory>

#include "coregraphics/CGColor.h"
#include "coregraphics/CGGeometry.h"

class UIView;

class CALayer {
public:
    explicit CALayer(UIView& owner) : owner_(owner) {}
    CALayer(const CALayer&) = delete;
    CALayer& operator=(const CALayer&) = delete;

    CGFloat cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(CGFloat radius);
    // Clips the view's content and subviews to its (rounded) bounds; the same flag as the
    // view's clipsToBounds.
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks);
    CGFloat borderWidth() const { return borderWidth_; }
    void setBorderWidth(CGFloat width);
    // Opaque black at first; none: no border is drawn, whatever the width.
    CGColorRef borderColor() const { return borderColor_; }
    void setBorderColor(CGColorRef color);

    // Stops every view animation running on the owner; their completions hear false.
    void removeAllAnimations();

    UIView& delegate() const { return owner_; }

private:
    UIView& owner_;
    CGFloat cornerRadius_ = 0;
    bool masksToBounds_ = false;
    CGFloat borderWidth_ = 0;
    CGColorRef borderColor_ = CGColor::create(0, 0, 0, 1);  // the platform's default
};

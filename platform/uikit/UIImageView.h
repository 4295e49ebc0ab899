#pragma once
// A view that shows an image, placed by the content mode: stretched to fill (the default), fitted
// or filled keeping its aspect, or at its own size centred or at an edge.

#include <memory>

#include "uikit/UIView.h"

class UIImage;

class UIImageView : public UIView {
public:
    VM_CLASS(UIImageView, UIView)

    UIImageView();
    explicit UIImageView(const std::shared_ptr<UIImage>& image);

    std::shared_ptr<UIImage> image() const { return image_; }
    void setImage(const std::shared_ptr<UIImage>& image);

    // Where the image is drawn within the bounds for the current content mode.
    CGRect imageRect() const;

    // UIView
    // The image's size in points; UIViewNoIntrinsicMetric on both axes without an image.
    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(const CGSize& size) const override;
    void draw(CGContext& context, const CGRect& rect) override;
    // An aspect-filled picture stands out of the bounds unless the view clips.
    CGRect drawingBounds() const override;

private:
    std::shared_ptr<UIImage> image_;
};

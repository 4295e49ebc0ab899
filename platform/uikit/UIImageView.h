#pragma once
// A view that shows an image, placed by the content mode: stretched to fill (the default), fitted
// or filled keeping its aspect, or at its own size centred or at an edge. An animated image plays
// in a loop at its own pace while the view is in a window: the view wakes only when the picture
// changes and asks to be drawn again then; off the window it rests and starts again from the
// first picture when it comes back.

#include <memory>
#include <utility>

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
    void didMoveToWindow() override;

    ~UIImageView() override;
    // The picture drawn now: the current one of an animated image, else the image itself.
    std::shared_ptr<UIImage> displayedImage() const;
    bool isAnimating() const { return playTask_ != 0; }
    // An aspect-filled picture stands out of the bounds unless the view clips.
    CGRect drawingBounds() const override;

    // Before a frame of the tree at this density: the pictures of the image views shown within
    // the root's bounds are made side by side (UIImage::prepareBitmaps) rather than one after
    // the other as each is drawn.
    static void preparePictures(UIView& root, CGFloat density);

private:
    // The bitmap's size in pixels for the picture drawn in the rectangle at the density.
    static std::pair<int, int> pixelSize(const CGRect& imageRect, CGFloat density);
    void updatePlayback();
    void showFrameAndWait();
    std::shared_ptr<UIImage> image_;
    double playStart_ = 0;  // when the picture shown now came up
    size_t run_ = 0;
    uint64_t playTask_ = 0;  // the run loop task that shows the next picture
};

/*
 * Draws an image inside a view's bounds and steps through the pictures of an animated one with run
 * loop tasks. A new image or a change of window goes through updatePlayback(), which stops the
 * pending task and goes back to the first picture; showFrameAndWait() then schedules one change
 * after another. Drawing and advance preparation both rest on imageRect() and displayedImage(), so
 * they agree on what is shown and where. At most one task is pending, its id in playTask_.
 */
#include "uikit/UIImageView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "coregraphics/CGContext.h"
#include "foundation/RunLoop.h"
#include "uikit/PropertyValues.h"
#include "uikit/UIImage.h"

VM_REGISTER_CLASS(UIImageView, UIView) {
    c.property("image", &UIImageView::setImage, ValueKind::imageOrNone);
}

UIImageView::UIImageView() {
    setUserInteractionEnabled(false);
}

// Playback does not start here: a view under construction is in no window, so updatePlayback()
// returns before shared_from_this(), which would throw while no shared_ptr owns the view.
UIImageView::UIImageView(const std::shared_ptr<UIImage>& image) : UIImageView() {
    setImage(image);
    if (image_) setFrame({0, 0, image_->size().width, image_->size().height});
}

void UIImageView::setImage(const std::shared_ptr<UIImage>& image) {
    // Setting the same image again leaves a running animation where it is.
    if (image == image_) return;
    image_ = image;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
    updatePlayback();
}

CGSize UIImageView::intrinsicContentSize() const {
    if (!image_) return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
    return image_->size();
}

CGSize UIImageView::sizeThatFits(const CGSize& size) const {
    (void)size;
    return image_ ? image_->size() : bounds().size;
}

CGRect UIImageView::imageRect() const {
    const CGRect b = bounds();
    CGSize s = image_ ? image_->size() : CGSize{};
    if (s.width <= 0 || s.height <= 0) return {};
    CGFloat w = s.width, h = s.height;
    switch (contentMode()) {
        case UIViewContentMode::scaleToFill:
        case UIViewContentMode::redraw:
            return b;
        case UIViewContentMode::scaleAspectFit:
        case UIViewContentMode::scaleAspectFill: {
            // Fitting takes the smaller scale, filling the larger. A 100 by 50 image in 200 by 200
            // bounds has scales 2 and 4: fitted it is 200 by 100 at y 50, filled it is 400 by 200
            // at x -100.
            CGFloat sx = b.width() / w, sy = b.height() / h;
            CGFloat k = contentMode() == UIViewContentMode::scaleAspectFit ? std::min(sx, sy)
                                                                           : std::max(sx, sy);
            w *= k, h *= k;
            return {b.midX() - w / 2, b.midY() - h / 2, w, h};
        }
        default:
            break;
    }
    // Own size, placed by the mode.
    CGFloat x = b.midX() - w / 2, y = b.midY() - h / 2;
    // A single-edge mode moves one axis and leaves the other centred: a 40 by 20 image at the top
    // of 100 by 100 bounds sits at x 30, y 0.
    switch (contentMode()) {
        case UIViewContentMode::top:
            y = b.minY();
            break;
        case UIViewContentMode::bottom:
            y = b.maxY() - h;
            break;
        case UIViewContentMode::left:
            x = b.minX();
            break;
        case UIViewContentMode::right:
            x = b.maxX() - w;
            break;
        case UIViewContentMode::topLeft:
            x = b.minX(), y = b.minY();
            break;
        case UIViewContentMode::topRight:
            x = b.maxX() - w, y = b.minY();
            break;
        case UIViewContentMode::bottomLeft:
            x = b.minX(), y = b.maxY() - h;
            break;
        case UIViewContentMode::bottomRight:
            x = b.maxX() - w, y = b.maxY() - h;
            break;
        default:
            break;
    }
    return {x, y, w, h};
}

void UIImageView::draw(CGContext& context, const CGRect& rect) {
    (void)rect;
    auto shown = displayedImage();
    if (!shown) return;
    CGRect r = imageRect();
    if (r.isEmpty()) return;
    // The picture at the size the frame shows it, before any transform of this view or its
    // ancestors: a press or a transition animating the scale must not decode it again.
    CGImageRef bitmap;
    if (const auto& target = context.targetImage()) {
        auto [w, h] = pixelSize(r, target->scale());
        bitmap = shown->bitmapForPixelSize(w, h);
    } else {
        bitmap = shown->cgImage();
    }
    if (bitmap) context.draw(bitmap, r);
}

// Shared by draw() and preparePictures(), so both ask for the same pixels for the same rectangle
// and density: 100.3 by 50 points at density 2 gives 201 by 100.
std::pair<int, int> UIImageView::pixelSize(const CGRect& imageRect, CGFloat density) {
    return {static_cast<int>(std::lround(imageRect.width() * density)),
            static_cast<int>(std::lround(imageRect.height() * density))};
}

void UIImageView::preparePictures(UIView& root, CGFloat density) {
    std::vector<UIImage::PixelSizeRequest> requests;
    const CGRect shown = root.bounds();
    std::function<void(const UIView&)> visit = [&](const UIView& view) {
        // A hidden or fully transparent view takes its whole subtree out. One outside the root
        // does not, since its subviews may still reach inside.
        if (view.isHidden() || view.alpha() <= 0) return;
        if (auto* imageView = dynamic_cast<const UIImageView*>(&view)) {
            auto image = imageView->displayedImage();
            CGRect r = imageView->imageRect();
            if (image && !r.isEmpty() && imageView->convert(r, &root).intersects(shown)) {
                auto [w, h] = pixelSize(r, density);
                requests.push_back({image.get(), w, h});
            }
        }
        for (const auto& sub : view.subviews()) visit(*sub);
    };
    visit(root);
    if (requests.size() > 1) UIImage::prepareBitmaps(requests);
}

CGRect UIImageView::drawingBounds() const {
    return bounds().unionWith(imageRect());
}

// ---- animated images ---------------------------------------------------------------------------

UIImageView::~UIImageView() {
    if (playTask_) RunLoop::main().cancel(playTask_);
}

std::shared_ptr<UIImage> UIImageView::displayedImage() const {
    if (!image_ || !image_->isAnimated()) return image_;
    // setImage() swaps the image before updatePlayback() resets run_, so the index may briefly
    // come from a longer image; the clamp keeps it in range.
    return image_->frameRuns()[std::min(run_, image_->frameRuns().size() - 1)].image;
}

void UIImageView::didMoveToWindow() {
    UIView::didMoveToWindow();
    updatePlayback();
}

void UIImageView::updatePlayback() {
    // The old task and position go first, so a still image, a single run or a view off the window
    // ends at rest with isAnimating() false.
    if (playTask_) RunLoop::main().cancel(playTask_);
    playTask_ = 0;
    run_ = 0;
    if (!image_ || !image_->isAnimated() || image_->frameRuns().size() < 2 || !window()) return;
    playStart_ = RunLoop::main().now();
    showFrameAndWait();
}

void UIImageView::showFrameAndWait() {
    // Each run lasts its share of the duration; the next change is worked out from where this
    // run began, so the pace does not drift however long the image plays.
    const auto& runs = image_->frameRuns();
    // With a duration of 1 s and 10 frames, a run of 3 that began at 5.0 ends at 5.3.
    const double each = image_->duration() / static_cast<double>(image_->frameCount());
    const double ends = playStart_ + each * static_cast<double>(runs[run_].count);
    // A shared pointer in the task would keep a playing view alive for ever, since each task
    // schedules the next.
    std::weak_ptr<UIImageView> weak = std::static_pointer_cast<UIImageView>(shared_from_this());
    playTask_ = RunLoop::main().schedule(ends, [weak, ends] {
        auto view = weak.lock();
        if (!view) return;
        view->playTask_ = 0;
        view->run_ = (view->run_ + 1) % view->image_->frameRuns().size();
        // The planned end, not the time the task really ran: waking 20 ms late shortens the next
        // wait by as much.
        view->playStart_ = ends;
        view->setNeedsDisplay();
        view->showFrameAndWait();
    });
}

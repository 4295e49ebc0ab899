/*
 * Takes a pop-up's content and the overlay behind it off the screen, with an exit animation chosen
 * by `type`. A close tap hands the last subview to hidePopUp, which runs no, one or two animation
 * steps built from step() and moveFrame(). Each path that completes ends in removeAfterHiding, so
 * the teardown order is written once. The closures own both views, which therefore outlive an
 * animation even when the caller lets go of them.
 */
#include "kit/PopUpOverlay.h"

#include "kit/DeviceValues.h"
#include "uikit/UIImageView.h"
#include "uikit/UIViewAnimation.h"

VM_REGISTER_CLASS(PopUpOverlay, UIView) {
    c.outlet("imgVBlur", &PopUpOverlay::imgVBlur);
    c.action("btnCloseTappedWithSender:", &PopUpOverlay::btnCloseTapped);
}

PopUpOverlay::PopUpOverlay() = default;

PopUpOverlay::PopUpOverlay(const CGRect& frame) : UIView(frame) {}

void PopUpOverlay::btnCloseTapped(const std::shared_ptr<NSObject>& sender) {
    (void)sender;
    if (!shouldOutSideClick) return;
    // Calling back() on an empty list is undefined, so an overlay without subviews ignores the
    // tap.
    if (subviews().empty()) return;
    hidePopUp(subviews().back());
}

namespace {

void moveFrame(UIView& view, std::optional<CGFloat> x, std::optional<CGFloat> y,
               std::optional<CGFloat> width, std::optional<CGFloat> height) {
    // Starting from the current frame lets a caller name just the part that changes: given only y
    // = 0, a 200 by 100 frame at (20, 300) moves to (20, 0) and keeps its size.
    CGRect f = view.frame();
    view.setFrame({x.value_or(f.origin.x), y.value_or(f.origin.y), width.value_or(f.width()),
                   height.value_or(f.height())});
}

// One step of a hide chain; `next` runs only when the step finished.
void step(double duration, bool second, std::function<void()> change, std::function<void()> next) {
    auto done = [next](bool finished) {
        if (finished) next();
    };
    if (second) {
        UIViewAnimation::animate(duration, 0, UIViewAnimationOptions::layoutSubviews, change, done);
    } else {
        UIViewAnimation::animate(duration, change, done);
    }
}

}  // namespace

void PopUpOverlay::hidePopUp(const std::shared_ptr<UIView>& content,
                             std::function<void()> completion) {
    if (!content) return;
    // Needs an overlay owned by a shared_ptr; shared_from_this has nothing to share otherwise.
    auto self = std::static_pointer_cast<PopUpOverlay>(shared_from_this());
    auto remove = [self, content, completion] { self->removeAfterHiding(content, completion); };
    // The change closures use this raw pointer; `remove` travels with each step and holds the
    // shared pointer that keeps the view alive.
    UIView* v = content.get();
    switch (type) {
        case PopUpPresentType::none:
            remove();
            return;
        case PopUpPresentType::center:
            step(
                0.3, false, [v] { v->setTransform(CGAffineTransform::makeScale(0.01, 0.01)); },
                remove);
            return;
        case PopUpPresentType::bottom:
        case PopUpPresentType::bottomToCenter: {
            // On a screen 812 points tall the top edge goes to 778 with a notch, or to 812 without
            // one.
            CGFloat y = hasNotch() ? screenHeight() - 34 : screenHeight();
            step(
                0.3, false, [v, y] { moveFrame(*v, std::nullopt, y, std::nullopt, std::nullopt); },
                remove);
            return;
        }
        case PopUpPresentType::topToCenter:
            step(
                0.2, false, [v] { moveFrame(*v, std::nullopt, 0, std::nullopt, std::nullopt); },
                [v, remove] {
                    step(
                        0.1, true,
                        [v] { moveFrame(*v, std::nullopt, std::nullopt, std::nullopt, 0); },
                        remove);
                });
            return;
        case PopUpPresentType::leftToCenter:
            step(
                0.05, false, [v] { moveFrame(*v, 0, std::nullopt, std::nullopt, std::nullopt); },
                [v, remove] {
                    step(
                        0.25, true,
                        [v] { moveFrame(*v, std::nullopt, std::nullopt, 0, std::nullopt); },
                        remove);
                });
            return;
        case PopUpPresentType::rightToCenter: {
            CGFloat x = screenWidth();
            step(
                0.3, false, [v, x] { moveFrame(*v, x, std::nullopt, std::nullopt, std::nullopt); },
                remove);
            return;
        }
    }
}

void PopUpOverlay::removeAfterHiding(const std::shared_ptr<UIView>& content,
                                     const std::function<void()>& completion) {
    content->removeFromSuperview();
    // The outlet can be empty, for example when the overlay was built in code.
    if (auto blur = imgVBlur.get()) blur->setImage(nullptr);
    removeFromSuperview();
    // Runs last, so the completion finds both views already out of the hierarchy.
    if (completion) completion();
}

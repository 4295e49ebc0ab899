#include "uikit/UIViewAnimation.h"

#include <algorithm>
#include <cmath>

#include "coregraphics/CGContext.h"
#include "coregraphics/CGImage.h"
#include "foundation/RunLoop.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UIScreen.h"
#include "uikit/UIView.h"
#include "uikit/ViewRenderer.h"

namespace {
bool animationsEnabled = true;
UIViewAnimation::Snapshotter snapshotter;
constexpr double kFrame = 1.0 / 60.0;

double easeInOut(double t) {
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

double easeOut(double t) {
    return 1 - (1 - t) * (1 - t) * (1 - t);
}
}  // namespace

void UIViewAnimation::setAnimationsEnabled(bool enabled) {
    animationsEnabled = enabled;
}
bool UIViewAnimation::areAnimationsEnabled() {
    return animationsEnabled;
}
void UIViewAnimation::setSnapshotter(Snapshotter s) {
    snapshotter = std::move(s);
}

std::shared_ptr<UIView> UIViewAnimation::snapshot(const std::shared_ptr<UIView>& view) {
    if (!view) return nullptr;
    if (snapshotter) return snapshotter(view);
    view->layoutIfNeeded();
    const CGRect b = view->bounds();
    const double scale = UIScreen::main()->scale();
    int w = static_cast<int>(std::ceil(b.width() * scale - 1e-9));
    int h = static_cast<int>(std::ceil(b.height() * scale - 1e-9));
    if (w <= 0 || h <= 0) return nullptr;
    auto bitmap = CGImage::create(w, h, scale);
    if (!bitmap) return nullptr;
    {
        CGContext ctx(bitmap);
        // The picture is of the view in its own bounds, wherever it stands in its superview.
        ctx.concatCTM(view->transformToSuperview().inverted());
        ViewRenderer::drawView(*view, ctx);
    }
    auto picture = std::make_shared<UIImageView>();
    picture->setImage(std::make_shared<UIImage>(bitmap, scale));
    picture->setContentMode(UIViewContentMode::scaleToFill);
    return picture;
}

void UIViewAnimation::tween(const std::shared_ptr<UIView>& holder, double duration,
                            std::function<void(double)> step, std::function<void()> done,
                            Curve curve) {
    // The holder is watched weakly, so a tween never keeps a screen alive.
    std::weak_ptr<UIView> weak = holder;
    double start = RunLoop::main().now();
    auto tick = std::make_shared<std::function<void()>>();
    *tick = [weak, start, duration, step, done, curve, tick]() {
        if (weak.expired()) {
            *tick = nullptr;
            return;
        }
        double t =
            duration <= 0 ? 1 : std::clamp((RunLoop::main().now() - start) / duration, 0.0, 1.0);
        step(curve == Curve::easeOut ? easeOut(t) : easeInOut(t));
        if (t >= 1) {
            // Clearing the closure breaks the self-reference and ends its captures, so only
            // copies are used after it.
            auto finish = done;
            *tick = nullptr;
            if (finish) finish();
            return;
        }
        RunLoop::main().schedule(RunLoop::main().now() + kFrame, [tick] {
            if (*tick) (*tick)();
        });
    };
    (*tick)();
}

void UIViewAnimation::afterDelay(double seconds, std::function<void()> work) {
    RunLoop::main().schedule(RunLoop::main().now() + std::max(0.0, seconds), std::move(work));
}

void UIViewAnimation::animate(double duration, double delay,
                              const std::function<void()>& animations,
                              std::function<void(bool)> completion) {
    auto run = [duration, animations, completion] {
        if (animations) animations();
        if (!completion) return;
        if (!animationsEnabled || duration <= 0) {
            RunLoop::main().schedule(RunLoop::main().now(), [completion] { completion(true); });
        } else {
            afterDelay(duration, [completion] { completion(true); });
        }
    };
    if (delay > 0) {
        afterDelay(delay, run);
    } else {
        run();
    }
}

void UIViewAnimation::transition(const std::shared_ptr<UIView>& with, double duration,
                                 UIViewAnimationOptions options,
                                 const std::function<void()>& animations,
                                 std::function<void(bool)> completion) {
    std::shared_ptr<UIView> picture;
    bool dissolve = options == UIViewAnimationOptions::transitionCrossDissolve;
    if (with && dissolve && animationsEnabled && duration > 0) picture = snapshot(with);
    if (animations) animations();
    if (picture) {
        picture->setFrame(with->bounds());
        picture->setUserInteractionEnabled(false);
        with->addSubview(picture);
        fade(picture, 1, 0, duration);
        afterDelay(duration, [picture] { picture->removeFromSuperview(); });
    }
    if (!completion) return;
    if (!animationsEnabled || duration <= 0) {
        completion(true);
    } else {
        afterDelay(duration, [completion] { completion(true); });
    }
}

void UIViewAnimation::fade(const std::shared_ptr<UIView>& view, double from, double to,
                           double duration) {
    if (!view) return;
    view->setAlpha(from);
    std::weak_ptr<UIView> weak = view;
    tween(view, duration, [weak, from, to](double t) {
        if (auto v = weak.lock()) v->setAlpha(from + (to - from) * t);
    });
}

#include "uikit/UIViewAnimation.h"

#include <algorithm>
#include <cmath>

#include "foundation/RunLoop.h"
#include "uikit/UIView.h"

namespace {
bool animationsEnabled = true;
UIViewAnimation::Snapshotter snapshotter;
constexpr double kFrame = 1.0 / 60.0;

double easeInOut(double t) {
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

// Ticks a value from 0 to 1 over the duration; the view is held weakly so a tween never keeps
// a screen alive.
void tween(const std::shared_ptr<UIView>& view, double duration,
           std::function<void(UIView&, double)> apply, std::function<void(UIView&)> done) {
    std::weak_ptr<UIView> weak = view;
    double start = RunLoop::main().now();
    // The next frame's task holds the step, the step only a weak reference to itself: a run
    // loop that drops its tasks (a reset) frees the tween with them.
    auto step = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weakStep = step;
    *step = [weak, start, duration, apply, done, weakStep]() {
        auto v = weak.lock();
        if (!v) return;
        double t =
            duration <= 0 ? 1 : std::clamp((RunLoop::main().now() - start) / duration, 0.0, 1.0);
        apply(*v, easeInOut(t));
        if (t >= 1) {
            if (done) done(*v);
            return;
        }
        auto self = weakStep.lock();  // alive: whoever called this holds it
        RunLoop::main().schedule(RunLoop::main().now() + kFrame, [self] { (*self)(); });
    };
    (*step)();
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
    if (with && dissolve && animationsEnabled && duration > 0 && snapshotter)
        picture = snapshotter(with);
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
    tween(
        view, duration, [from, to](UIView& v, double t) { v.setAlpha(from + (to - from) * t); },
        [to](UIView& v) { v.setAlpha(to); });
}

void UIViewAnimation::slideUp(const std::shared_ptr<UIView>& view, double duration) {
    if (!view) return;
    // A translation rather than a move of the centre, so a layout pass during the slide (a
    // rotation, say) still puts the view where it belongs.
    double distance = view->bounds().height();
    view->setTransform(CGAffineTransform::makeTranslation(0, distance));
    tween(
        view, duration,
        [distance](UIView& v, double t) {
            v.setTransform(CGAffineTransform::makeTranslation(0, distance * (1 - t)));
        },
        [](UIView& v) {
            v.setTransform(CGAffineTransform::identity());
            // Views measured mid-slide lay out again where they now stand.
            std::function<void(UIView&)> mark = [&mark](UIView& view) {
                view.setNeedsLayout();
                for (const auto& s : view.subviews()) mark(*s);
            };
            mark(v);
        });
}

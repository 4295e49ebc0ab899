#pragma once
// View animation as the game uses it. Property changes made in an animation block apply at
// once (the game only ever animates to an end state it then relies on); what the eye sees is
// carried by short fades and slides of whole views, ticked on the run loop at 60 frames a
// second while they run, and by the cross-dissolve of a view transition. Completions run after
// the duration on the run loop's clock and report whether the animation finished.

#include <functional>
#include <memory>

class UIView;

enum class UIViewAnimationOptions : unsigned {
    none = 0,
    transitionCrossDissolve = 5u << 20,
};

class UIViewAnimation {
public:
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

    // UIView.animate(withDuration:delay:animations:completion:)
    static void animate(double duration, double delay, const std::function<void()>& animations,
                        std::function<void(bool)> completion = nullptr);
    // UIView.transition(with:duration:options:animations:completion:): with the cross-dissolve
    // option, the view's old picture fades out over the new one.
    static void transition(const std::shared_ptr<UIView>& with, double duration,
                           UIViewAnimationOptions options, const std::function<void()>& animations,
                           std::function<void(bool)> completion = nullptr);

    // The platform's own transitions.
    static void fade(const std::shared_ptr<UIView>& view, double from, double to, double duration);
    static void afterDelay(double seconds, std::function<void()> work);
    enum class Curve { easeInOut, easeOut };
    // Steps a value from 0 to 1 along the curve, once a frame, for as long as `holder` lives; the
    // last step is exactly 1, then `done` runs. What moves is up to `step` (a presentation
    // moves several views in step with one value).
    static void tween(const std::shared_ptr<UIView>& holder, double duration,
                      std::function<void(double)> step, std::function<void()> done = nullptr,
                      Curve curve = Curve::easeInOut);

    // How a view's current picture is taken for a cross-dissolve. The default draws the view's
    // tree into a bitmap shown by an image view; tests may put another in its place.
    using Snapshotter = std::function<std::shared_ptr<UIView>(const std::shared_ptr<UIView>&)>;
    static void setSnapshotter(Snapshotter snapshotter);
    static std::shared_ptr<UIView> snapshot(const std::shared_ptr<UIView>& view);
};

#pragma once
// View animation as the game uses it. Property changes made in an animation block (frame,
// bounds, centre, transform, alpha) apply to the model at once, as on the platform, so code
// reads the end state straight away; the renderer meanwhile draws each changed view on its way
// there (ease in, ease out, 60 frames a second). A completion runs once: with true after the
// delay and the duration on the run loop's clock, or with false, on the next turn, when the
// animation is stopped first (the view's layer drops its animations, or the view leaves the
// window). Size changes are drawn as a scale of the view's picture; a view whose size ends at
// zero, and so has nothing left to draw, is stood in for by a picture of it that shrinks.
// Besides these, the platform's own transitions: short fades and slides of whole views and the
// cross-dissolve of a view transition.

#include <functional>
#include <memory>

class UIView;

enum class UIViewAnimationOptions : unsigned {
    none = 0,
    layoutSubviews = 1,
    transitionCrossDissolve = 5u << 20,
};

class UIViewAnimation {
public:
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

    // UIView.animate(withDuration:animations:completion:)
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool)> completion = nullptr);
    // UIView.animate(withDuration:delay:options:animations:completion:). The block runs at
    // once; the views start to move after the delay. Layout made in the block is animated with
    // the rest whatever the options say.
    static void animate(double duration, double delay, UIViewAnimationOptions options,
                        const std::function<void()>& animations,
                        std::function<void(bool)> completion = nullptr);
    // Stops every animation running on the view; their completions hear false.
    static void removeAllAnimations(UIView& view);
    // How many block animations run on the view now.
    static int runningAnimations(const UIView& view);
    // For UIView's setters: the view is about to change a property an animation block carries.
    static void willChange(UIView& view);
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

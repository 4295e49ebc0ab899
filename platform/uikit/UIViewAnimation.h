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
    static void slideUp(const std::shared_ptr<UIView>& view, double duration);
    static void afterDelay(double seconds, std::function<void()> work);

    // How a view's current picture is taken for a cross-dissolve (the renderer installs it).
    using Snapshotter = std::function<std::shared_ptr<UIView>(const std::shared_ptr<UIView>&)>;
    static void setSnapshotter(Snapshotter snapshotter);
};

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
    static void transition(const std::shared_ptr<UIView>& with, double duration, UIViewAnimationOptions options,
                           const std::function<void()>& animations, std::function<void(bool)> completion = nullptr);

    // The platform's own transitions.
    static void fade(const std::shared_ptr<UIView>& view, double from, double to, double duration);
    static void slideUp(const std::shared_ptr<UIView>& view, double duration);
    static void afterDelay(double seconds, std::function<void()> work);

    // How a view's current picture is taken for a cross-dissolve (the renderer installs it).
    using Snapshotter = std::function<std::shared_ptr<UIView>(const std::shared_ptr<UIView>&)>;
    static void setSnapshotter(Snapshotter snapshotter);
};

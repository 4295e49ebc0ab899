#pragma once
// A screen's own view that leaves its layout to the screen: every layout pass (a rotation, a
// sheet sliding in, a bar changing) runs the screen's one layout function, so what the screen
// shows is placed in one place. The function should hold its screen weakly, since the screen
// owns the view.

#include <functional>

#include "uikit/UIView.h"

class OwnerLayoutView : public UIView {
public:
    struct Options {
        // Lays out again on joining a window, where the safe area is first known.
        bool relayoutInWindow = false;
        // Keeps every touch that reaches it, so the screen below a modal one (an alert, a
        // prompt) cannot be used while it is up.
        bool keepsTouches = false;
    };

    OwnerLayoutView(const CGRect& frame, std::function<void(UIView&)> layout, Options options);

    // ---- UIView -----------------------------------------------------------------------------
    void layoutSubviews() override;
    void didMoveToWindow() override;

    // ---- UIResponder ------------------------------------------------------------------------
    void touchesBegan(const UITouchList& touches, const UIEvent* event) override;
    void touchesMoved(const UITouchList& touches, const UIEvent* event) override;
    void touchesEnded(const UITouchList& touches, const UIEvent* event) override;
    void touchesCancelled(const UITouchList& touches, const UIEvent* event) override;

private:
    std::function<void(UIView&)> layout_;
    Options options_;
};

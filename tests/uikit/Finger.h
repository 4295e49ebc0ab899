#pragma once
// One finger on a view tree, delivering touches the way the application does: the touch goes to
// the view hit at the start, through the gesture recognizers first. Points are in the root's
// coordinates; time is the run loop's clock.

#include <memory>

#include "foundation/RunLoop.h"
#include "uikit/EventDispatch.h"
#include "uikit/UIEvent.h"
#include "uikit/UITouch.h"
#include "uikit/UIView.h"

class Finger {
public:
    explicit Finger(std::shared_ptr<UIView> root) : root_(std::move(root)) {}

    // The view the touch went to, or null when nothing took it.
    std::shared_ptr<UIView> down(CGPoint at) {
        root_->layoutIfNeeded();
        view_ = root_->hitTest(at, nullptr);
        if (!view_) return nullptr;
        touch_ = std::make_shared<UITouch>();
        touch_->setView(view_);
        send(UITouchPhase::began, at);
        return view_;
    }
    void move(CGPoint to) { send(UITouchPhase::moved, to); }
    void up(CGPoint at) {
        send(UITouchPhase::ended, at);
        touch_.reset();
        view_.reset();
    }
    void up() { up(touch_ ? touch_->location(nullptr) : CGPoint{}); }
    void tap(CGPoint at) {
        if (down(at)) up(at);
    }
    // A tap on the centre of a view of the tree, where it stands once laid out; the view the
    // touch went to, or null when nothing took it.
    std::shared_ptr<UIView> tapCentre(const UIView& view) {
        root_->layoutIfNeeded();
        CGPoint at = view.convert(view.bounds().center(), root_.get());
        auto hit = down(at);
        if (hit) up(at);
        return hit;
    }
    // Down at one point, along to another in steps, and up there.
    void drag(CGPoint from, CGPoint to, int steps = 4) {
        if (!down(from)) return;
        for (int i = 1; i <= steps; ++i) {
            double f = static_cast<double>(i) / steps;
            move({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        up(to);
    }

private:
    void send(UITouchPhase phase, CGPoint at) {
        if (!touch_ || !view_) return;
        touch_->update(phase, at, RunLoop::main().now());
        UIEvent event;
        event.timestamp = RunLoop::main().now();
        event.allTouches = {touch_};
        auto view = view_;
        EventDispatch::deliverTouches(*view, event.allTouches, &event, phase);
    }

    std::shared_ptr<UIView> root_;
    std::shared_ptr<UIView> view_;
    std::shared_ptr<UITouch> touch_;
};

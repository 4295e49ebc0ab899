#pragma once
// One finger (or the mouse) on the screen. Locations are kept in window coordinates and
// converted on request, so a touch can be read in any view of the same tree.

#include <memory>

#include "coregraphics/CGGeometry.h"
#include "foundation/NSObject.h"

class UIView;

enum class UITouchPhase { began, moved, stationary, ended, cancelled };

class UITouch : public NSObject {
public:
    VM_CLASS(UITouch, NSObject)

    UITouchPhase phase() const { return phase_; }
    double timestamp() const { return timestamp_; }
    // The view the touch began in (by hit-testing); it keeps that view for its whole life.
    std::shared_ptr<UIView> view() const { return view_.lock(); }
    // In the coordinates of `in`; null means the root of the touched view's tree.
    CGPoint location(const UIView* in) const;

    // For the event source (the application, test helpers): move the touch along.
    void setView(const std::shared_ptr<UIView>& view) { view_ = view; }
    void update(UITouchPhase phase, CGPoint rootLocation, double timestamp);
    CGPoint rootLocation() const { return location_; }

private:
    std::weak_ptr<UIView> view_;
    UITouchPhase phase_ = UITouchPhase::began;
    CGPoint location_;  // in the coordinates of the root of view_'s tree
    double timestamp_ = 0;
};

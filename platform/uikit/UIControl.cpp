/*
 * Turns the touches delivered to a view into control events and sends those to the registered
 * targets. A touch runs through touchesBegan, touchesMoved and then touchesEnded or
 * touchesCancelled; each calls its tracking hook, and all but touchesMoved then call sendActions.
 * What links these calls is tracking_, which takes beginTracking's answer and makes the later ones
 * return early while it is false. The flag setters all finish with stateDidChange and
 * setNeedsDisplay, and skip both when the value is unchanged.
 */
#include "uikit/UIControl.h"

#include "uikit/PropertyValues.h"
#include "uikit/UITouch.h"

VM_REGISTER_CLASS(UIControl, UIView) {
    c.property("enabled", &UIControl::setEnabled, ValueKind::flag);
    c.property("selected", &UIControl::setSelected, ValueKind::flag);
}

void UIControl::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Cleared directly rather than through setHighlighted, so that losing both flags causes a
    // single stateDidChange.
    if (!enabled_) highlighted_ = false;
    stateDidChange();
    setNeedsDisplay();
}

void UIControl::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    stateDidChange();
    setNeedsDisplay();
}

void UIControl::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    stateDidChange();
    setNeedsDisplay();
}

// Builds the set anew from the flags on each call: a disabled, selected control gives 2 | 4 = 6,
// and one with no flag raised gives 0.
unsigned UIControl::state() const {
    unsigned s = UIControlStateNormal;
    if (highlighted_) s |= UIControlStateHighlighted;
    if (!enabled_) s |= UIControlStateDisabled;
    if (selected_) s |= UIControlStateSelected;
    return s;
}

bool UIControl::beginTracking(const UITouch& touch, const UIEvent* event) {
    (void)touch, (void)event;
    setHighlighted(true);
    return true;
}

bool UIControl::continueTracking(const UITouch& touch, const UIEvent* event) {
    // The location is taken in the control's own coordinates, as point expects. Returning true
    // even outside the bounds keeps the tracking alive, so the highlight comes back when the
    // finger does.
    setHighlighted(point(touch.location(this), event));
    return true;
}

void UIControl::endTracking(const UITouch& touch, const UIEvent* event, bool inside) {
    (void)touch, (void)event, (void)inside;
    setHighlighted(false);
}

void UIControl::cancelTracking(const UIEvent* event) {
    (void)event;
    setHighlighted(false);
}

// A control keeps the touches it tracks: they do not travel up the responder chain.
void UIControl::touchesBegan(const UITouchList& touches, const UIEvent* event) {
    if (!enabled_ || touches.empty()) return;
    tracking_ = beginTracking(*touches.front(), event);
    // Sent whatever beginTracking answered; a false there only silences the later calls for this
    // touch.
    sendActions(UIControlEvents::touchDown);
}

void UIControl::touchesMoved(const UITouchList& touches, const UIEvent* event) {
    if (!tracking_ || touches.empty()) return;
    // An override that returns false ends the tracking here, and touchesEnded then returns before
    // its hook and its event.
    tracking_ = continueTracking(*touches.front(), event);
}

void UIControl::touchesEnded(const UITouchList& touches, const UIEvent* event) {
    if (!tracking_ || touches.empty()) return;
    // Cleared before the hook and the actions, so isTracking() is already false when they run.
    tracking_ = false;
    // Tested before endTracking, because an override could move or resize the control and change
    // the answer.
    bool inside = point(touches.front()->location(this), event);
    auto keep = weak_from_this().lock();  // an action may drop the last reference to the control
    endTracking(*touches.front(), event, inside);
    sendActions(inside ? UIControlEvents::touchUpInside : UIControlEvents::touchUpOutside);
}

void UIControl::touchesCancelled(const UITouchList& touches, const UIEvent* event) {
    (void)touches;
    if (!tracking_) return;
    tracking_ = false;
    cancelTracking(event);
    sendActions(UIControlEvents::touchCancel);
}

// ---- target-action --------------------------------------------------------------------------

void UIControl::addTarget(const std::shared_ptr<NSObject>& target, const std::string& action,
                          UIControlEvents forEvents) {
    if (action.empty()) return;
    // Entries are matched by raw address, and a new object may get the address of a dead one.
    // Dropping dead entries first keeps it from being merged into an entry whose weak pointer can
    // no longer be locked. Responder chain entries have an empty weak pointer, which also counts
    // as expired, hence the test of identity.
    std::erase_if(targetActions_,
                  [](const TargetAction& t) { return t.identity && t.target.expired(); });
    for (auto& t : targetActions_) {
        if (t.identity == target.get() && t.action == action) {
            // Adding touchUpInside (64) to an entry for touchDown (1) leaves one entry with 65.
            t.events = t.events | forEvents;
            return;
        }
    }
    targetActions_.push_back({target, target.get(), action, forEvents});
}

void UIControl::removeTarget(const NSObject* target, const std::string& action,
                             UIControlEvents forEvents) {
    const auto mask = static_cast<uint32_t>(forEvents);
    for (auto& t : targetActions_) {
        if (target && t.identity != target) continue;
        if (!action.empty() && t.action != action) continue;
        // Only the given bits go: an entry with 65 that loses touchUpInside (64) keeps touchDown
        // (1) and stays in the list. Entries left with no bits are erased below, after the loop,
        // so that nothing is removed while iterating.
        t.events = static_cast<UIControlEvents>(static_cast<uint32_t>(t.events) & ~mask);
    }
    std::erase_if(targetActions_,
                  [](const TargetAction& t) { return static_cast<uint32_t>(t.events) == 0; });
}

void UIControl::sendActions(UIControlEvents forEvents) {
    // An action may add or remove targets, or release the control: work on a copy.
    auto keep = weak_from_this().lock();
    auto list = targetActions_;
    // Because the copy is walked, an entry that an earlier action removes still gets this event if
    // its target is alive, and one that is added waits for the next.
    for (const auto& t : list) {
        if (!intersects(t.events, forEvents)) continue;
        if (!t.identity) {
            // Starts at the control itself and stops at the first responder whose perform returns
            // true. The loop has nothing to walk if no shared_ptr owns the control, since keep is
            // then null.
            for (std::shared_ptr<UIResponder> r = std::static_pointer_cast<UIResponder>(keep); r;
                 r = r->next()) {
                if (r->perform(t.action, Any(keep))) break;
            }
            continue;
        }
        // The locked pointer holds the target for the length of the call, even if the action
        // releases it elsewhere.
        if (auto target = t.target.lock()) target->perform(t.action, Any(keep));
    }
}

std::vector<std::string> UIControl::actions(const NSObject* forTarget,
                                            UIControlEvents forEvent) const {
    std::vector<std::string> names;
    for (const auto& t : targetActions_) {
        // A null forTarget matches only the responder chain entries here, whereas in removeTarget
        // null matches every entry.
        if (t.identity == forTarget && intersects(t.events, forEvent)) names.push_back(t.action);
    }
    return names;
}

bool UIControl::hasActions(UIControlEvents forEvents) const {
    for (const auto& t : targetActions_) {
        // An entry whose target has died can linger until the next addTarget, so it must not
        // count.
        if (intersects(t.events, forEvents) && (!t.identity || !t.target.expired())) return true;
    }
    return false;
}

std::optional<UIControlEvents> controlEventsFromName(const std::string& name) {
    static const std::pair<const char*, UIControlEvents> names[] = {
        {"touchDown", UIControlEvents::touchDown},
        {"touchDownRepeat", UIControlEvents::touchDownRepeat},
        {"touchDragInside", UIControlEvents::touchDragInside},
        {"touchDragOutside", UIControlEvents::touchDragOutside},
        {"touchDragEnter", UIControlEvents::touchDragEnter},
        {"touchDragExit", UIControlEvents::touchDragExit},
        {"touchUpInside", UIControlEvents::touchUpInside},
        {"touchUpOutside", UIControlEvents::touchUpOutside},
        {"touchCancel", UIControlEvents::touchCancel},
        {"valueChanged", UIControlEvents::valueChanged},
        {"primaryActionTriggered", UIControlEvents::primaryActionTriggered},
        {"editingDidBegin", UIControlEvents::editingDidBegin},
        {"editingChanged", UIControlEvents::editingChanged},
        {"editingDidEnd", UIControlEvents::editingDidEnd},
        {"editingDidEndOnExit", UIControlEvents::editingDidEndOnExit},
        {"allTouchEvents", UIControlEvents::allTouchEvents},
        {"allEditingEvents", UIControlEvents::allEditingEvents},
        {"allEvents", UIControlEvents::allEvents},
    };
    // The match is exact and case-sensitive. Group names such as "allTouchEvents" give a mask of
    // several bits, not one event.
    for (const auto& [n, e] : names)
        if (name == n) return e;
    return std::nullopt;
}

/*
 * Attaches gesture recognizers to views and runs them against the touch in progress. When a touch
 * begins, deliver gathers the enabled recognizers of the touched view and its ancestors into one
 * shared sequence, then passes them each later phase until the touch ends. A recognizer reports
 * through setState, whose first recognition calls takeOver to fail its undecided rivals and, if it
 * so wishes, cancel the touch in the view. The result of deliver tells the caller whether the view
 * should still receive the touch.
 */
#include "uikit/UIGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "uikit/PropertyValues.h"
#include "uikit/UIView.h"

VM_REGISTER_CLASS(UIGestureRecognizer, NSObject) {
    c.property("enabled", &UIGestureRecognizer::setEnabled, ValueKind::flag);
    c.property("cancelsTouchesInView", &UIGestureRecognizer::setCancelsTouchesInView,
               ValueKind::flag);
}

// The delivery's view of a recognizer's private state.
struct GestureRecognizerAccess {
    static void setView(UIGestureRecognizer& r, const std::shared_ptr<UIView>& v) { r.view_ = v; }
    // The start is taken with a null view, the same coordinates distanceMoved uses, so the two can
    // be subtracted. It has to run before touchesBegan for location and distance to refer to the
    // new touch.
    static void watch(UIGestureRecognizer& r, const std::shared_ptr<UITouch>& touch) {
        r.touch_ = touch;
        r.startLocation_ = touch ? touch->location(nullptr) : CGPoint{};
    }
    // Fails a recognizer without calling its actions.
    static void fail(UIGestureRecognizer& r) { r.state_ = UIGestureRecognizerState::failed; }
};

namespace {
// Its address is the key under which a view stores its recognizers; the value is not used.
const char kRecognizersKey = 0;

// The touch in progress: the view it began in, its touches, and the recognizers taking part.
struct TouchSequence {
    bool active = false;
    std::weak_ptr<UIView> view;
    UITouchList touches;
    // Strong references, so a recognizer removed from its view in mid-touch lives until the
    // sequence is replaced.
    std::vector<std::shared_ptr<UIGestureRecognizer>> participants;
    bool viewCancelled = false;
};

TouchSequence& sequence() {
    // There is one sequence for the whole program, so a second touch that begins displaces the
    // first.
    static TouchSequence s;
    return s;
}

bool isParticipant(const UIGestureRecognizer& r) {
    for (const auto& p : sequence().participants)
        if (p.get() == &r) return true;
    return false;
}

bool isFinished(UIGestureRecognizerState s) {
    return s == UIGestureRecognizerState::ended || s == UIGestureRecognizerState::cancelled ||
           s == UIGestureRecognizerState::failed;
}

// The first recognition of a touch takes it over from the touched view and from the other
// recognizers.
void takeOver(UIGestureRecognizer& winner) {
    auto& seq = sequence();
    // A state set outside a touch, or by a recognizer attached after the touch began, affects
    // nobody else.
    if (!seq.active || !isParticipant(winner)) return;
    auto keep = seq.participants;
    for (const auto& r : keep) {
        // Only undecided recognizers fail. One that has already begun carries on beside the
        // winner.
        if (r.get() != &winner && r->state() == UIGestureRecognizerState::possible)
            GestureRecognizerAccess::fail(*r);
    }
    if (winner.cancelsTouchesInView() && !seq.viewCancelled) {
        // Set before the call, so that a recognition triggered from inside touchesCancelled cannot
        // cancel the view twice.
        seq.viewCancelled = true;
        if (auto v = seq.view.lock()) v->touchesCancelled(seq.touches, nullptr);
    }
}
}  // namespace

UIGestureRecognizer::UIGestureRecognizer(const std::shared_ptr<NSObject>& target,
                                         const std::string& action) {
    addTarget(target, action);
}

void UIGestureRecognizer::addTarget(const std::shared_ptr<NSObject>& target,
                                    const std::string& action) {
    // Unlike a control, a recognizer has no responder chain entries: a null target registers
    // nothing.
    if (!target || action.empty()) return;
    for (const auto& t : targets_)
        if (t.identity == target.get() && t.action == action) return;
    targets_.push_back({target, target.get(), action});
}

void UIGestureRecognizer::removeTarget(const NSObject* target, const std::string& action) {
    std::erase_if(targets_, [&](const TargetAction& t) {
        // Null and the empty string act as wildcards, so passing both removes every entry.
        return (!target || t.identity == target) && (action.empty() || t.action == action);
    });
}

void UIGestureRecognizer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled_) return;
    // Turned off in mid-gesture: a gesture under way is cancelled, one not yet recognized fails.
    if (state_ == UIGestureRecognizerState::began || state_ == UIGestureRecognizerState::changed)
        setState(UIGestureRecognizerState::cancelled);
    else if (state_ == UIGestureRecognizerState::possible && touch_)
        setState(UIGestureRecognizerState::failed);
}

CGPoint UIGestureRecognizer::location(const UIView* in) const {
    if (!touch_) return {};
    return touch_->location(in);
}

CGFloat UIGestureRecognizer::distanceMoved() const {
    if (!touch_) return 0;
    CGPoint p = touch_->location(nullptr);
    // This is the straight distance from the start, not the length of the path: from (10, 20) to
    // (13, 24) it is 5, and back at the start it is 0.
    return std::hypot(p.x - startLocation_.x, p.y - startLocation_.y);
}

void UIGestureRecognizer::touchesBegan(const UITouchList&, const UIEvent*) {}
void UIGestureRecognizer::touchesMoved(const UITouchList&, const UIEvent*) {}
void UIGestureRecognizer::touchesEnded(const UITouchList&, const UIEvent*) {}
// A finished recognizer is left as it is. Since deliver also calls this at the end of a touch for
// those still undecided, an override that skips this base version must leave the possible state
// itself.
void UIGestureRecognizer::touchesCancelled(const UITouchList&, const UIEvent*) {
    if (state_ == UIGestureRecognizerState::began || state_ == UIGestureRecognizerState::changed)
        setState(UIGestureRecognizerState::cancelled);
    else if (state_ == UIGestureRecognizerState::possible)
        setState(UIGestureRecognizerState::failed);
}

void UIGestureRecognizer::reset() {
    // Assigned directly, so no action is sent.
    state_ = UIGestureRecognizerState::possible;
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state) {
    auto keep = weak_from_this().lock();
    // Must be worked out before state_ is overwritten. Going straight from possible to ended
    // counts too, as for a gesture that is recognized in one step, while began to changed does
    // not.
    bool firstRecognition =
        state_ == UIGestureRecognizerState::possible &&
        (state == UIGestureRecognizerState::began || state == UIGestureRecognizerState::ended);
    state_ = state;
    // Runs before the actions, so by the time a target is called the rivals have failed and the
    // view has had its touchesCancelled.
    if (firstRecognition) takeOver(*this);
    // These two states are silent; began, changed, ended and cancelled all reach the targets.
    if (state == UIGestureRecognizerState::failed || state == UIGestureRecognizerState::possible)
        return;
    auto list = targets_;  // an action may change the targets
    for (const auto& t : list) {
        if (auto target = t.target.lock()) target->perform(t.action, Any(keep));
    }
}

// ---- attaching ------------------------------------------------------------------------------

std::vector<std::shared_ptr<UIGestureRecognizer>> gestureRecognizers(const UIView& view) {
    // The result is a fresh list in the order of attachment, so callers may attach or detach while
    // walking it.
    std::vector<std::shared_ptr<UIGestureRecognizer>> out;
    Any stored = view.associatedObject(&kRecognizersKey);
    if (const AnyList* list = stored.asList()) {
        for (const auto& item : *list)
            if (auto r = item.as<UIGestureRecognizer>()) out.push_back(r);
    }
    return out;
}

void addGestureRecognizer(UIView& view, const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    if (!recognizer) return;
    if (auto old = recognizer->view()) {
        if (old.get() == &view) return;
        // A recognizer belongs to one view at a time, so attaching it elsewhere moves it.
        // Attaching it again to the same view returned above and keeps its place.
        removeGestureRecognizer(*old, *recognizer);
    }
    AnyList list;
    for (const auto& r : gestureRecognizers(view)) list.push_back(Any(r));
    list.push_back(Any(recognizer));
    // The stored list is replaced as a whole, and through it the view keeps its recognizers alive.
    // The next statement needs the view itself to be owned by a shared_ptr, or shared_from_this
    // throws.
    view.setAssociatedObject(&kRecognizersKey, Any(list), AssociationPolicy::retainNonatomic);
    GestureRecognizerAccess::setView(*recognizer,
                                     std::static_pointer_cast<UIView>(view.shared_from_this()));
}

void removeGestureRecognizer(UIView& view, const UIGestureRecognizer& recognizer) {
    AnyList list;
    bool found = false;
    for (const auto& r : gestureRecognizers(view)) {
        if (r.get() == &recognizer) {
            found = true;
            continue;
        }
        list.push_back(Any(r));
    }
    if (!found) return;
    // Removing the last recognizer stores an empty value instead of an empty list;
    // gestureRecognizers reads both as none.
    view.setAssociatedObject(&kRecognizersKey, list.empty() ? Any() : Any(list),
                             AssociationPolicy::retainNonatomic);
    auto& r = const_cast<UIGestureRecognizer&>(recognizer);
    GestureRecognizerAccess::setView(r, nullptr);
}

// ---- delivery -------------------------------------------------------------------------------

bool GestureRecognizers::deliver(UIView& touchedView, const UITouchList& touches,
                                 const UIEvent* event, UITouchPhase phase) {
    auto& seq = sequence();
    if (phase == UITouchPhase::began) {
        // A touch that began before and never ended is abandoned.
        auto abandoned = seq.participants;
        // Replacing the sequence drops its participants, which is why they were copied first.
        // Those still undecided or under way are then reset without any action being sent.
        seq = TouchSequence{};
        for (const auto& r : abandoned)
            if (!isFinished(r->state())) r->reset();
        seq.active = true;
        seq.view = std::static_pointer_cast<UIView>(touchedView.shared_from_this());
        seq.touches = touches;
        // Walks from the touched view to the root, so the recognizers of inner views are called
        // first and can win before those of outer ones.
        for (UIView* v = &touchedView; v;) {
            for (const auto& r : gestureRecognizers(*v))
                if (r->isEnabled()) seq.participants.push_back(r);
            auto parent = v->superview();
            v = parent.get();
        }
        // The handlers may recognize, run actions and so change the sequence; the loop walks a
        // copy.
        auto participants = seq.participants;
        for (const auto& r : participants) {
            r->reset();
            GestureRecognizerAccess::watch(*r, touches.empty() ? nullptr : touches.front());
            r->touchesBegan(touches, event);
        }
        // Already false if a recognizer took over at touch-down.
        return !seq.viewCancelled;
    }
    // With no touch under way there is nothing to recognize, and the view gets the touch.
    if (!seq.active) return true;
    seq.touches = touches;
    auto participants = seq.participants;
    for (const auto& r : participants) {
        // Checked at each step, because an earlier recognizer in this same loop may have won and
        // failed this one.
        if (isFinished(r->state()) || !r->isEnabled()) continue;
        switch (phase) {
            case UITouchPhase::moved:
            case UITouchPhase::stationary:
                r->touchesMoved(touches, event);
                break;
            case UITouchPhase::ended:
                r->touchesEnded(touches, event);
                break;
            case UITouchPhase::cancelled:
                r->touchesCancelled(touches, event);
                break;
            case UITouchPhase::began:
                break;
        }
    }
    // Read before the sequence is cleared below, which would reset the flag and let the end of a
    // cancelled touch through to the view.
    bool deliverToView = !seq.viewCancelled;
    if (phase == UITouchPhase::ended || phase == UITouchPhase::cancelled) {
        // Whatever did not recognize its gesture by the end of the touch has failed.
        for (const auto& r : participants) {
            if (r->state() == UIGestureRecognizerState::possible)
                r->touchesCancelled(touches, event);
        }
        seq = TouchSequence{};
    }
    return deliverToView;
}

void GestureRecognizers::reset() {
    // Forgets the touch without calling its recognizers, which keep their state until the next
    // touch resets them.
    sequence() = TouchSequence{};
}

/*
 * Keeps a stack of child controllers and shows the last one's view in a container, with the bar
 * above it. A change edits stack_ first, hands the bar the new items and then, if the top differs,
 * lets replaceTop swap the views, send the appearance calls and start a slide or end it on the
 * spot. A slide moves nothing by itself: transition_ holds its start time, scheduleFrame asks for
 * a layout each frame, and layoutNavigationView works out both positions from the clock.
 * finishTransition is the single end of every change of top, animated or not.
 */
#include "uikit/UINavigationController.h"

#include <algorithm>
#include <cmath>

#include "foundation/RunLoop.h"
#include "uikit/LayoutSolver.h"
#include "uikit/ModalPresenter.h"
#include "uikit/OwnerLayoutView.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIScreen.h"
#include "uikit/UIViewAnimation.h"
#include "uikit/UIWindow.h"

VM_REGISTER_CLASS(UINavigationController, UIViewController) {}

namespace {
constexpr double kFrame = 1.0 / 60.0;
// How far the screen underneath moves while the other slides over it, as a share of the width.
constexpr double kParallax = 0.3;

double easeInOut(double t) {
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}
}  // namespace

UINavigationController::UINavigationController() : bar_(std::make_shared<UINavigationBar>()) {}

UINavigationController::UINavigationController(
    const std::shared_ptr<UIViewController>& rootViewController)
    : UINavigationController() {
    if (rootViewController) {
        stack_.push_back(rootViewController);
        adopted_ = false;
    }
}

UINavigationController::UINavigationController(const std::optional<std::string>& navigationBarClass,
                                               const std::optional<std::string>& toolbarClass)
    : toolbarClass_(toolbarClass) {
    if (navigationBarClass) bar_ = ClassRegistry::create<UINavigationBar>(*navigationBarClass);
    if (!bar_) bar_ = std::make_shared<UINavigationBar>();
}

UINavigationController::UINavigationController(const std::optional<std::string>& nibName)
    : UINavigationController() {
    initWithNibName(nibName);
}

UINavigationController::~UINavigationController() = default;

// Makes a waiting root a child and wires the back button. It needs a shared owner for self(), so
// the constructors leave it to the methods that use the stack, the bar or the view. Once both jobs
// are done it returns at once, so calling it repeatedly costs little.
void UINavigationController::adoptPending() {
    if (adopted_ && bar_->onBackButtonTapped) return;
    if (!adopted_) {
        // Set before addChild, so that a nested call made from there does not add the root twice.
        adopted_ = true;
        for (const auto& vc : stack_) addChild(vc);
        syncBarItems();
    }
    // Weak, because this controller owns the bar and the bar keeps the handler: a strong pointer
    // would form a cycle that frees neither.
    std::weak_ptr<UINavigationController> weak = self<UINavigationController>();
    bar_->onBackButtonTapped = [weak] {
        if (auto nav = weak.lock()) nav->popViewController(true);
    };
}

// ---- the stack ------------------------------------------------------------------------------

std::shared_ptr<UIViewController> UINavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<UIViewController> UINavigationController::visibleViewController() const {
    if (auto presented = presentedViewController()) return presented;
    return topViewController();
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller,
                                                bool animated) {
    adoptPending();
    if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;
    auto from = topViewController();
    addChild(controller);
    stack_.push_back(controller);
    syncBarItems();
    replaceTop(from, controller, true, animated);
}

// The popped screen stays a child until replaceTop has begun its disappearance. During a slide the
// transition holds its own reference, so the screen lives to the end even if the caller drops the
// result.
std::shared_ptr<UIViewController> UINavigationController::popViewController(bool animated) {
    adoptPending();
    if (stack_.size() < 2) return nullptr;
    auto from = stack_.back();
    stack_.pop_back();
    syncBarItems();
    replaceTop(from, stack_.back(), false, animated);
    from->removeFromParent();
    return from;
}

// Only the old top and the root take part in the transition. From [A, B, C, D] the slide goes from
// D to A, B and C get no appearance calls here, and the answer is [B, C, D] in stack order.
std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToRootViewController(
    bool animated) {
    adoptPending();
    if (stack_.size() < 2) return {};
    auto from = stack_.back();
    std::vector<std::shared_ptr<UIViewController>> popped(stack_.begin() + 1, stack_.end());
    stack_.resize(1);
    syncBarItems();
    replaceTop(from, stack_.front(), false, animated);
    for (const auto& vc : popped) vc->removeFromParent();
    return popped;
}

// Nulls and repeats are dropped, so [A, B, A] becomes [A, B]. Nothing slides when the top stays
// the same, even if screens below it change.
void UINavigationController::setViewControllers(
    const std::vector<std::shared_ptr<UIViewController>>& controllers, bool animated) {
    adoptPending();
    std::vector<std::shared_ptr<UIViewController>> next;
    for (const auto& vc : controllers)
        if (vc && std::find(next.begin(), next.end(), vc) == next.end()) next.push_back(vc);
    auto from = topViewController();
    auto old = stack_;
    for (const auto& vc : next)
        if (vc->parent().get() != this) addChild(vc);
    stack_ = next;
    syncBarItems();
    auto to = topViewController();
    if (from != to) {
        // A new top that was already on the old stack counts as going back: [A, B, C] to [A, B] is
        // a pop, [A] to [A, D] a push.
        bool push = !to || std::find(old.begin(), old.end(), to) == old.end();
        replaceTop(from, to, push, animated);
    }
    for (const auto& vc : old)
        if (std::find(stack_.begin(), stack_.end(), vc) == stack_.end()) vc->removeFromParent();
}

// stack_ must already hold the new order, since finishTransition installs the view of
// topViewController(), not of a screen passed to it.
void UINavigationController::replaceTop(const std::shared_ptr<UIViewController>& from,
                                        const std::shared_ptr<UIViewController>& to, bool push,
                                        bool animated) {
    // Ends a running slide first, so its did-calls come before the will-calls of the new change.
    if (transition_) finishTransition();
    if (!isViewLoaded()) return;
    // Only a controller on screen passes appearance calls on; one that is not gets them for its
    // top screen when it appears itself.
    bool calls = isAppeared();
    auto container = view();
    if (to) {
        auto v = to->view();  // loads it first, as the platform does before any appearance call
        v->setFrame(container->bounds());
        if (v->superview() != container) {
            // A pushed view goes directly under the bar, above the old screen it will cover. On a
            // pop the returning view goes under the leaving one, which uncovers it as it slides
            // out.
            if (push || !from || !from->isViewLoaded()) {
                container->insertSubview(v, bar_, false);
            } else {
                container->insertSubview(v, from->view(), false);
            }
        }
    }
    if (calls) {
        if (from) from->beginAppearance(false, animated);
        if (to) to->beginAppearance(true, animated);
    }
    // Remembers whether the will-calls were sent, so the did-calls match them even if this
    // controller appears or disappears meanwhile.
    transition_ = Transition{push, from, to, RunLoop::main().now(), calls, ++generation_};
    bool slides = animated && UIViewAnimation::areAnimationsEnabled() && from && to && viewWindow();
    if (slides) {
        scheduleFrame(generation_);
        container->setNeedsLayout();
    } else {
        finishTransition();
    }
}

// Each callback books the next one until the time is up. The generation stops a callback left over
// from a slide that was cut short; without it, that callback would go on driving the newer slide
// beside its own chain.
void UINavigationController::scheduleFrame(int generation) {
    std::weak_ptr<UINavigationController> weak = self<UINavigationController>();
    RunLoop::main().schedule(RunLoop::main().now() + kFrame, [weak, generation] {
        auto nav = weak.lock();
        if (!nav || !nav->transition_ || nav->transition_->generation != generation) return;
        // 21 frames of 1/60 s make exactly 0.35 s; the tolerance keeps a rounding shortfall from
        // costing another frame.
        if (RunLoop::main().now() - nav->transition_->start >= kTransitionDuration - 1e-9) {
            nav->finishTransition();
        } else {
            nav->view()->setNeedsLayout();
            nav->scheduleFrame(generation);
        }
    });
}

void UINavigationController::finishTransition() {
    if (!transition_) return;
    // The appearance calls below run screen code that may release the last outside reference to
    // this controller.
    auto keep = self<UIViewController>();
    Transition t = *transition_;
    // Cleared before any screen code runs, so a push or pop made from a did-call starts afresh
    // instead of finishing this transition again. It also lets installTopView remove the view that
    // slid away.
    transition_.reset();
    installTopView();
    if (t.appearanceCalls) {
        if (t.from) t.from->endAppearance();
        if (t.to) t.to->endAppearance();
    }
    if (isViewLoaded()) view()->setNeedsLayout();
}

void UINavigationController::installTopView() {
    if (!isViewLoaded()) return;
    auto container = view();
    auto top = topViewController();
    std::shared_ptr<UIView> topView = top ? top->view() : nullptr;
    // Keep only the top screen's view (and, mid-slide, the one it replaces) under the bar.
    std::shared_ptr<UIView> sliding;
    if (transition_ && transition_->from && transition_->from->isViewLoaded())
        sliding = transition_->from->view();
    // Goes through a copy, because removing a view changes the container's own list.
    for (const auto& sub : std::vector(container->subviews())) {
        if (sub == bar_ || sub == topView || sub == sliding) continue;
        // Only views whose next responder is a view controller are screens; other subviews of the
        // container stay.
        if (std::dynamic_pointer_cast<UIViewController>(sub->next())) sub->removeFromSuperview();
    }
    if (topView && topView->superview() != container) {
        topView->setFrame(container->bounds());
        container->insertSubview(topView, bar_, false);
    }
    container->bringSubviewToFront(bar_);
}

// ---- the bar --------------------------------------------------------------------------------

std::shared_ptr<UINavigationBar> UINavigationController::navigationBar() {
    adoptPending();
    return bar_;
}

bool UINavigationController::isNavigationBarHidden() const {
    return bar_->isHidden();
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    (void)animated;
    bar_->setHidden(hidden);
    if (isViewLoaded()) view()->setNeedsLayout();
}

void UINavigationController::navigationBarNeedsUpdate() {
    adoptPending();
    syncBarItems();
}

// The items go over in stack order, root first and top last.
void UINavigationController::syncBarItems() {
    std::vector<std::shared_ptr<UINavigationItem>> items;
    for (const auto& vc : stack_) items.push_back(vc->navigationItem());
    bar_->setItems(items);
    if (isViewLoaded()) view()->setNeedsLayout();
}

UIEdgeInsets UINavigationController::windowInsets() const {
    auto window = viewWindow();
    return window ? ModalPresenter::of(*window).insetsBehind(*this) : UIEdgeInsets{};
}

// The bar's frame starts at y 0, so its height alone is its lower edge and the window's inset is
// not added. A bar 91 high gives 91; hidden, with a window inset of 47, the answer is 47.
CGFloat UINavigationController::contentInsetTop() const {
    return bar_->isHidden() ? windowInsets().top : bar_->preferredHeight();
}

void UINavigationController::layoutNavigationView() {
    if (!isViewLoaded()) return;
    auto container = view();
    const CGRect b = container->bounds();
    installTopView();
    // Set before preferredHeight() is read, so that the height can take the insets into account.
    bar_->setWindowInsets(windowInsets());
    bar_->setFrame({0, 0, b.width(), bar_->preferredHeight()});
    if (auto top = topViewController()) {
        top->view()->setFrame(b);
        // The content runs under the bar, but its safe area ends where the bar does.
        LayoutSolver::setAdditionalSafeAreaInsets(*top->view(), {contentInsetTop(), 0, 0, 0});
    }
    // Must follow the full-size frame given to the top screen above, which it overrides while a
    // slide runs.
    if (transition_ && transition_->from && transition_->to) {
        double t = std::clamp((RunLoop::main().now() - transition_->start) / kTransitionDuration,
                              0.0, 1.0);
        // At width 390 and a quarter of the time, e is 0.125. A push puts the old screen at
        // -14.625 and the new one at 341.25; a pop puts the leaving screen at 48.75 and the
        // returning one at -102.375.
        double e = easeInOut(t);
        double w = b.width();
        double fromX = transition_->push ? -kParallax * w * e : w * e;
        double toX = transition_->push ? w * (1 - e) : -kParallax * w * (1 - e);
        if (transition_->from->isViewLoaded())
            transition_->from->view()->setFrame({fromX, 0, w, b.height()});
        transition_->to->view()->setFrame({toX, 0, w, b.height()});
    }
}

// ---- UIViewController -----------------------------------------------------------------------

void UINavigationController::loadView() {
    // Comes before the view exists, so a waiting root is a child by the time layout places its
    // view.
    adoptPending();
    // The bar and the screens are placed whenever the view is laid out.
    setView(std::make_shared<OwnerLayoutView>(
        UIScreen::main()->bounds(),
        [weak = weakSelf<UINavigationController>()](UIView&) {
            if (auto o = weak.lock()) o->layoutNavigationView();
        },
        OwnerLayoutView::Options{.relayoutInWindow = true}));
    // The bar goes in first because the screens' views are inserted relative to it.
    view()->addSubview(bar_);
}

void UINavigationController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    // The top screen's view loads as it is about to appear, after this controller's own.
    installTopView();
}

std::shared_ptr<UIViewController> UINavigationController::childForStatusBarStyle() const {
    return topViewController();
}

// A screen sliding out is not listed; its appearance calls come from replaceTop and
// finishTransition.
std::vector<std::shared_ptr<UIViewController>> UINavigationController::childrenOnScreen() const {
    if (stack_.empty()) return {};
    return {stack_.back()};
}

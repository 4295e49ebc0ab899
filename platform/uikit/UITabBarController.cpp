/*
 * Keeps a list of child controllers and shows the view of the one at selected_ beneath a tab bar.
 * Changes of selection go through select, which wraps the swap of views done by
 * installSelectedView in appearance calls and then refreshes the bar's titles. Before the view is
 * loaded only the selection is recorded; viewWillAppear and the layout pass install the selected
 * view later. The appearance calls are made only while this controller has itself appeared.
 */
#include "uikit/UITabBarController.h"

#include <algorithm>

#include "uikit/OwnerLayoutView.h"
#include "uikit/UIScreen.h"
#include "uikit/UITabBar.h"
#include "uikit/UIWindow.h"

VM_REGISTER_CLASS(UITabBarController, UIViewController) {}

UITabBarController::UITabBarController() : tabBar_(std::make_shared<UITabBar>()) {}

UITabBarController::~UITabBarController() = default;

std::shared_ptr<UIViewController> UITabBarController::selectedViewController() const {
    return selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
}

void UITabBarController::setViewControllers(
    const std::vector<std::shared_ptr<UIViewController>>& controllers, bool animated) {
    (void)animated;
    auto previous = selectedViewController();
    std::vector<std::shared_ptr<UIViewController>> next;
    // Nulls and repeats are dropped, the first place winning. With no nulls in next, a null
    // previous is never found there, so kept is then the end.
    for (const auto& vc : controllers)
        if (vc && std::find(next.begin(), next.end(), vc) == next.end()) next.push_back(vc);
    // The selected screen leaves the screen before the old ones stop being children.
    auto kept = std::find(next.begin(), next.end(), previous);
    if (previous && kept == next.end() && isAppeared()) {
        previous->beginAppearance(false, false);
        previous->endAppearance();
    }
    if (previous && kept == next.end() && previous->isViewLoaded())
        previous->view()->removeFromSuperview();
    for (const auto& vc : tabs_)
        if (std::find(next.begin(), next.end(), vc) == next.end()) vc->removeFromParent();
    // Screens that stay already have this parent and are not added a second time.
    for (const auto& vc : next)
        if (vc->parent().get() != this) addChild(vc);
    tabs_ = next;
    if (kept != next.end()) {
        // A kept screen may have changed place, so its index is read again. tabs_ received a copy,
        // so kept still points into next.
        selected_ = static_cast<size_t>(kept - next.begin());
    } else {
        // Cleared before select runs; otherwise the old index could name one of the new tabs, and
        // select would send that tab disappearance calls it never earned.
        selected_ = kNotFound;
        if (!tabs_.empty()) select(0);
    }
    std::vector<std::string> titles;
    for (const auto& vc : tabs_) titles.push_back(vc->title());
    tabBar_->setTitles(titles, selected_);
}

void UITabBarController::setSelectedIndex(size_t index) {
    // kNotFound is the largest size_t, so the range test rejects it too.
    if (index >= tabs_.size() || index == selected_) return;
    select(index);
}

void UITabBarController::select(size_t index) {
    auto from = selectedViewController();
    auto to = tabs_[index];
    bool calls = isAppeared();
    // The order matters: the old screen starts leaving while its view is still installed, the new
    // one starts appearing once its view is in place, and then the old one finishes before the new
    // one.
    if (calls && from) from->beginAppearance(false, false);
    selected_ = index;
    installSelectedView();
    if (calls) {
        to->beginAppearance(true, false);
        if (from) from->endAppearance();
        to->endAppearance();
    }
    std::vector<std::string> titles;
    for (const auto& vc : tabs_) titles.push_back(vc->title());
    tabBar_->setTitles(titles, selected_);
}

void UITabBarController::installSelectedView() {
    if (!isViewLoaded()) return;
    auto container = view();
    auto selected = selectedViewController();
    std::shared_ptr<UIView> keep = selected ? selected->view() : nullptr;
    // The loop runs over a copy because removeFromSuperview changes the container's own list.
    for (const auto& sub : std::vector(container->subviews())) {
        // Only views whose next responder is a view controller are removed, meaning the root views
        // of other screens; plain subviews stay.
        if (sub != tabBar_ && sub != keep &&
            std::dynamic_pointer_cast<UIViewController>(sub->next()))
            sub->removeFromSuperview();
    }
    if (keep && keep->superview() != container) {
        keep->setFrame(container->bounds());
        container->insertSubview(keep, tabBar_, false);
    }
    container->setNeedsLayout();
}

void UITabBarController::layoutTabView() {
    if (!isViewLoaded()) return;
    auto container = view();
    const CGRect b = container->bounds();
    installSelectedView();
    CGFloat bottom = 0;
    if (auto w = viewWindow()) bottom = w->safeAreaInsets().bottom;
    // The bar grows by the bottom safe area: in a height of 844 with an inset of 34 it starts at
    // 761 and is 83 high.
    tabBar_->setFrame(
        {0, b.height() - UITabBar::kHeight - bottom, b.width(), UITabBar::kHeight + bottom});
    container->bringSubviewToFront(tabBar_);
    // The selected screen runs under the bar, which draws on top of it.
    if (auto selected = selectedViewController()) selected->view()->setFrame(b);
}

void UITabBarController::loadView() {
    // The layout callback holds the controller weakly, since the controller owns the view and the
    // view owns the callback; a strong reference would keep both alive for good.
    setView(std::make_shared<OwnerLayoutView>(
        UIScreen::main()->bounds(),
        [weak = weakSelf<UITabBarController>()](UIView&) {
            if (auto o = weak.lock()) o->layoutTabView();
        },
        OwnerLayoutView::Options{.relayoutInWindow = true}));
    view()->addSubview(tabBar_);
}

void UITabBarController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    // Catches up with a selection made before the view was loaded, when installSelectedView
    // returned without doing anything.
    installSelectedView();
}

std::shared_ptr<UIViewController> UITabBarController::childForStatusBarStyle() const {
    return selectedViewController();
}

std::vector<std::shared_ptr<UIViewController>> UITabBarController::childrenOnScreen() const {
    if (auto s = selectedViewController()) return {s};
    return {};
}

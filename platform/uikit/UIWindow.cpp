#include "uikit/UIWindow.h"

#include <algorithm>

#include "uikit/LayoutSolver.h"
#include "uikit/StatusBarView.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIScreen.h"
#include "uikit/UITraitCollection.h"
#include "uikit/UIViewAnimation.h"
#include "uikit/UIViewController.h"

VM_REGISTER_CLASS(UIWindow, UIView) {}

namespace {
constexpr double kPresentDuration = 0.3;

// A screen laid out while it slid in was measured where it stood then; once it is in place its
// views lay out again, so safe areas and constraints see the final position.
void relayoutTree(UIView& view) {
    view.setNeedsLayout();
    for (const auto& s : view.subviews()) relayoutTree(*s);
}

// Views laid out in a window keep clear of its notch, status bar and home indicator.
[[maybe_unused]] const bool safeAreaInstalled = [] {
    LayoutSolver::setRootSafeAreaInsetsProvider([](const UIView& root) {
        if (auto w = dynamic_cast<const UIWindow*>(&root)) return w->safeAreaInsets();
        return UIEdgeInsets{};
    });
    return true;
}();

std::vector<std::shared_ptr<UIViewController>> chainAbove(
    const std::shared_ptr<UIViewController>& vc) {
    std::vector<std::shared_ptr<UIViewController>> chain;
    for (auto p = vc ? vc->presentedViewController() : nullptr; p;
         p = p->presentedViewController()) {
        chain.push_back(p->containerRoot());
    }
    return chain;
}

bool coversPresenter(UIModalPresentationStyle style) {
    return style == UIModalPresentationStyle::fullScreen;
}
}  // namespace

UIWindow::UIWindow() : UIWindow(UIScreen::main()->bounds()) {}

UIWindow::UIWindow(const CGRect& frame) : UIView(frame) {}

UIWindow::~UIWindow() = default;

std::shared_ptr<UIWindow> UIWindow::windowIfRoot() const {
    return std::const_pointer_cast<UIWindow>(std::static_pointer_cast<const UIWindow>(
        std::static_pointer_cast<const NSObject>(shared_from_this())));
}

bool UIWindow::isTablet() {
    auto b = UIScreen::main()->bounds();
    return std::min(b.width(), b.height()) >= 600;
}

std::shared_ptr<UITraitCollection> UIWindow::currentTraits() const {
    bool landscape = isLandscape(orientation_);
    auto b = bounds();
    using SC = UIUserInterfaceSizeClass;
    SC horizontal = SC::compact, vertical = SC::regular;
    if (isTablet()) {
        horizontal = SC::regular;
    } else if (landscape) {
        vertical = SC::compact;
        if (b.width() >= 896) horizontal = SC::regular;
    }
    return std::make_shared<UITraitCollection>(appearance_, horizontal, vertical,
                                               UIScreen::main()->scale());
}

UIEdgeInsets UIWindow::safeAreaInsets() const {
    auto screen = UIScreen::main()->bounds();
    bool notch = !isTablet() && std::max(screen.width(), screen.height()) >= 812;
    bool landscape = isLandscape(orientation_);
    if (isTablet()) return UIEdgeInsets{20, 0, 0, 0};
    if (notch) return landscape ? UIEdgeInsets{0, 47, 21, 47} : UIEdgeInsets{47, 0, 34, 0};
    return landscape ? UIEdgeInsets{0, 0, 0, 0} : UIEdgeInsets{20, 0, 0, 0};
}

void UIWindow::makeKeyAndVisible() {
    isKey_ = true;
    if (visible_) return;
    visible_ = true;
    if (!statusBar_) {
        statusBar_ = std::make_shared<StatusBarView>();
        addSubview(statusBar_);
    }
    if (root_) {
        root_->beginAppearance(true, false);
        root_->endAppearance();
    }
    setNeedsLayout();
    if (onChainChanged) onChainChanged();
}

void UIWindow::setRootViewController(const std::shared_ptr<UIViewController>& controller) {
    auto old = root_;
    if (old == controller) return;
    if (old) {
        auto chain = chainAbove(old);
        // Everything on the old root leaves with it: what is on screen gets its disappear calls,
        // top first, and every view comes out of the window.
        std::vector<std::shared_ptr<UIViewController>> all{old};
        all.insert(all.end(), chain.begin(), chain.end());
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if ((*it)->isAppeared()) (*it)->beginAppearance(false, false);
        }
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            (*it)->endAppearance();
            if (auto c = (*it)->presentationContainer()) c->removeFromSuperview();
        }
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
    }
    root_ = controller;
    if (controller) {
        auto v = controller->view();
        v->setFrame(bounds());
        insertSubview(v, 0);
        controller->propagateTraits(currentTraits(), false);
        if (visible_) {
            controller->beginAppearance(true, false);
            controller->endAppearance();
        }
    }
    setNeedsLayout();
    if (onChainChanged) onChainChanged();
}

void UIWindow::setOrientation(UIInterfaceOrientation orientation) {
    if (orientation == orientation_) return;
    bool wasLandscape = isLandscape(orientation_);
    orientation_ = orientation;
    if (wasLandscape != isLandscape(orientation)) {
        auto b = bounds();
        setFrame({0, 0, b.height(), b.width()});
    }
    layoutSubviews();
    updateCoveredViews();
    LayoutSolver::refreshSafeAreas();
    if (root_) root_->propagateTraits(currentTraits(), true);
    if (onChainChanged) onChainChanged();
}

void UIWindow::setAppearance(UIUserInterfaceStyle style) {
    if (style == appearance_) return;
    appearance_ = style;
    if (root_) root_->propagateTraits(currentTraits(), false);
    // Anything may draw differently in the other appearance: the next frame is drawn whole.
    markChanged();
    if (onChainChanged) onChainChanged();
}

CGRect UIWindow::frameForPresented(UIModalPresentationStyle style) const {
    auto b = bounds();
    switch (style) {
        case UIModalPresentationStyle::pageSheet: {
            double top = safeAreaInsets().top + 10;
            return {0, top, b.width(), b.height() - top};
        }
        case UIModalPresentationStyle::formSheet: {
            double w = std::min(540.0, b.width() - 40), h = std::min(620.0, b.height() - 80);
            return {(b.width() - w) / 2, (b.height() - h) / 2, w, h};
        }
        default:
            return b;
    }
}

UIModalPresentationStyle UIWindow::effectiveStyle(const UIViewController& vc) const {
    // A sheet shown on a phone becomes full screen while the phone is on its side, and a sheet
    // again when it turns back, as the platform adapts it.
    auto style = vc.resolvedPresentationStyle();
    bool compactHeight = !isTablet() && isLandscape(orientation_);
    if (compactHeight && (style == UIModalPresentationStyle::pageSheet ||
                          style == UIModalPresentationStyle::formSheet)) {
        return UIModalPresentationStyle::fullScreen;
    }
    return style;
}

void UIWindow::layoutController(const std::shared_ptr<UIViewController>& vc) {
    if (!vc) return;
    if (auto c = vc->presentationContainer()) {
        auto style = effectiveStyle(*vc);
        c->setFrame(frameForPresented(style));
        bool sheet = style == UIModalPresentationStyle::pageSheet ||
                     style == UIModalPresentationStyle::formSheet;
        c->layer().setCornerRadius(sheet ? 10 : 0);
        if (vc->isViewLoaded()) vc->view()->setFrame(c->bounds());
    }
}

void UIWindow::layoutSubviews() {
    UIView::layoutSubviews();
    if (root_ && root_->isViewLoaded()) root_->view()->setFrame(bounds());
    for (const auto& vc : chainAbove(root_)) layoutController(vc);
    if (statusBar_) {
        auto insets = safeAreaInsets();
        bool landscape = isLandscape(orientation_);
        double height = isTablet() ? 20 : (landscape ? 0 : insets.top);
        statusBar_->setFrame({0, 0, bounds().width(), height});
        statusBar_->setStyle(statusBarStyle());
        statusBar_->setHidden(statusBarHidden() || height == 0);
        bringSubviewToFront(statusBar_);
    }
}

std::shared_ptr<UIViewController> UIWindow::topPresentedController() const {
    auto top = root_;
    for (const auto& vc : chainAbove(root_)) top = vc;
    return top;
}

std::shared_ptr<UIViewController> UIWindow::statusBarOwner() const {
    // An alert does not take over the status bar; the screen below it answers.
    auto vc = root_;
    for (const auto& p : chainAbove(root_)) {
        if (!std::dynamic_pointer_cast<UIAlertController>(p)) vc = p;
    }
    while (vc) {
        auto child = vc->childForStatusBarStyle();
        if (!child) break;
        vc = child;
    }
    return vc;
}

bool UIWindow::statusBarHidden() const {
    auto owner = statusBarOwner();
    return owner ? owner->prefersStatusBarHidden() : false;
}

UIStatusBarStyle UIWindow::statusBarStyle() const {
    auto owner = statusBarOwner();
    return owner ? owner->preferredStatusBarStyle() : UIStatusBarStyle::defaultStyle;
}

void UIWindow::updateCoveredViews() {
    // Screens under a full-screen presentation are not drawn; everything else stays in place.
    std::vector<std::shared_ptr<UIViewController>> all{root_};
    auto chain = chainAbove(root_);
    all.insert(all.end(), chain.begin(), chain.end());
    bool covered = false;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        auto vc = *it;
        std::shared_ptr<UIView> v = vc->presentationContainer();
        if (!v && vc->isViewLoaded()) v = vc->view();
        if (v) v->setHidden(covered);
        if (!covered && vc != root_ && coversPresenter(effectiveStyle(*vc)) &&
            !vc->isBeingPresented() && !vc->isBeingDismissed()) {
            covered = true;
        }
    }
}

void UIWindow::finishTransition(std::function<void()> completion, bool animated) {
    if (animated && UIViewAnimation::areAnimationsEnabled()) {
        ++transitions_;
        auto self = std::static_pointer_cast<UIWindow>(shared_from_this());
        UIViewAnimation::afterDelay(kPresentDuration, [self, completion] {
            --self->transitions_;
            completion();
        });
    } else {
        completion();
    }
}

void UIWindow::presentController(const std::shared_ptr<UIViewController>& presenter,
                                 const std::shared_ptr<UIViewController>& presented, bool animated,
                                 std::function<void()> completion) {
    UIModalPresentationStyle style = presented->modalPresentationStyle;
    bool compactHeight = !isTablet() && isLandscape(orientation_);
    if (std::dynamic_pointer_cast<UIAlertController>(presented)) {
        style = UIModalPresentationStyle::overFullScreen;
    } else if (style == UIModalPresentationStyle::automatic ||
               style == UIModalPresentationStyle::pageSheet ||
               style == UIModalPresentationStyle::formSheet ||
               style == UIModalPresentationStyle::popover) {
        if (compactHeight) {
            style = UIModalPresentationStyle::fullScreen;
        } else if (isTablet()) {
            style = style == UIModalPresentationStyle::pageSheet
                        ? UIModalPresentationStyle::pageSheet
                        : UIModalPresentationStyle::formSheet;
        } else {
            style = UIModalPresentationStyle::pageSheet;
        }
    } else if (style == UIModalPresentationStyle::currentContext) {
        style = UIModalPresentationStyle::fullScreen;
    } else if (style == UIModalPresentationStyle::custom) {
        style = UIModalPresentationStyle::overFullScreen;
    }
    presented->setResolvedStyle(style);
    presenter->setPresentationLinks(presented, presenter);
    presented->setBeingPresented(true);

    auto container = std::make_shared<UIView>(frameForPresented(style));
    if (style == UIModalPresentationStyle::pageSheet ||
        style == UIModalPresentationStyle::formSheet) {
        container->layer().setCornerRadius(10);
        container->setClipsToBounds(true);
    }
    presented->setPresentationContainer(container);
    auto v = presented->view();
    v->setFrame(container->bounds());
    container->addSubview(v);
    addSubview(container);
    if (statusBar_) bringSubviewToFront(statusBar_);
    presented->propagateTraits(currentTraits(), false);

    bool covers = coversPresenter(style);
    presented->beginAppearance(true, animated);
    if (covers) presenter->beginAppearance(false, animated);
    if (animated && UIViewAnimation::areAnimationsEnabled()) {
        if (presented->modalTransitionStyle == UIModalTransitionStyle::crossDissolve ||
            style == UIModalPresentationStyle::overFullScreen) {
            UIViewAnimation::fade(container, 0, 1, kPresentDuration);
        } else {
            UIViewAnimation::slideUp(container, kPresentDuration);
        }
    }
    updateCoveredViews();
    if (onChainChanged) onChainChanged();

    auto self = std::static_pointer_cast<UIWindow>(shared_from_this());
    finishTransition(
        [self, presenter, presented, covers, completion] {
            presented->setBeingPresented(false);
            if (auto c = presented->presentationContainer()) relayoutTree(*c);
            LayoutSolver::refreshSafeAreas();
            presented->endAppearance();
            if (covers) presenter->endAppearance();
            self->updateCoveredViews();
            if (self->onChainChanged) self->onChainChanged();
            if (completion) completion();
        },
        animated);
}

void UIWindow::dismissAbove(const std::shared_ptr<UIViewController>& presenterIn, bool animated,
                            std::function<void()> completion) {
    auto presenter = presenterIn->containerRoot();
    auto chain = chainAbove(presenter);
    if (chain.empty()) {
        if (completion) completion();
        return;
    }
    auto top = chain.back();
    if (top->isBeingDismissed()) return;
    for (auto& vc : chain) vc->setBeingDismissed(true);
    bool uncovers = coversPresenter(chain.front()->resolvedPresentationStyle());
    top->beginAppearance(false, animated);
    if (uncovers) presenter->beginAppearance(true, animated);
    updateCoveredViews();
    // Only the top-most screen animates; the others go at once.
    for (auto& vc : chain) {
        if (vc != top) {
            if (auto c = vc->presentationContainer()) c->removeFromSuperview();
        }
    }
    if (animated && UIViewAnimation::areAnimationsEnabled()) {
        if (auto c = top->presentationContainer()) UIViewAnimation::fade(c, 1, 0, kPresentDuration);
    }
    if (onChainChanged) onChainChanged();

    auto self = std::static_pointer_cast<UIWindow>(shared_from_this());
    finishTransition(
        [self, presenter, chain, top, uncovers, completion] {
            for (auto& vc : chain) {
                if (auto c = vc->presentationContainer()) c->removeFromSuperview();
                vc->setPresentationContainer(nullptr);
                vc->setBeingDismissed(false);
                // A dismissed screen presents nothing any more.
                vc->setPresentationLinks(nullptr, nullptr);
            }
            // By its did-disappear call the screen is no longer presented, so the presenter can
            // present again from there.
            presenter->setPresentationLinks(nullptr, nullptr);
            top->endAppearance();
            if (uncovers) presenter->endAppearance();
            self->updateCoveredViews();
            LayoutSolver::refreshSafeAreas();
            self->setNeedsLayout();
            if (self->onChainChanged) self->onChainChanged();
            if (completion) completion();
        },
        animated);
}

bool UIWindow::dismissTopSheetIfAllowed() {
    auto top = topPresentedController();
    if (!top || top == root_) return false;
    auto style = top->resolvedPresentationStyle();
    if (style != UIModalPresentationStyle::pageSheet &&
        style != UIModalPresentationStyle::formSheet)
        return false;
    // The screen on top of the sheet's container decides (a navigation controller's top screen).
    auto decider = top;
    for (auto child = top->childForStatusBarStyle(); child; child = child->childForStatusBarStyle())
        decider = child;
    if (top->isModalInPresentation || decider->isModalInPresentation) return false;
    auto pc = top->presentationController();
    if (auto delegate = pc->delegate.lock()) {
        if (!delegate->presentationControllerShouldDismiss(*pc)) return false;
    }
    auto presenter = top->presentingViewController();
    if (!presenter) return false;
    dismissAbove(presenter, true, [pc] {
        if (auto delegate = pc->delegate.lock()) delegate->presentationControllerDidDismiss(*pc);
    });
    return true;
}

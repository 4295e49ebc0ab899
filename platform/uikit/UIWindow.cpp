#include "uikit/UIWindow.h"
// Sections, in order:
//   set-up and traits: the constructors, the tablet test, the traits and the safe area
//   root and key: showing the window, swapping the root, the top of the presented chain
//   orientation and appearance: turning the window, light and dark
//   layout and the status bar: the layout pass, which screen answers the status bar
// What is presented above the root, and how it looks and moves, is ModalPresenter's.

#include <algorithm>

#include "uikit/LayoutSolver.h"
#include "uikit/ModalPresenter.h"
#include "uikit/StatusBarView.h"
#include "uikit/UIScreen.h"
#include "uikit/UITraitCollection.h"
#include "uikit/UIViewController.h"

VM_REGISTER_CLASS(UIWindow, UIView) {}

namespace {
// Views laid out in a window keep clear of its notch, status bar and home indicator.
[[maybe_unused]] const bool safeAreaInstalled = [] {
    LayoutSolver::setRootSafeAreaInsetsProvider([](const UIView& root) {
        if (auto w = dynamic_cast<const UIWindow*>(&root)) return w->safeAreaInsets();
        return UIEdgeInsets{};
    });
    return true;
}();
}  // namespace

// ---- set-up and traits ------------------------------------------------------------------------

UIWindow::UIWindow() : UIWindow(UIScreen::main()->bounds()) {}

UIWindow::UIWindow(const CGRect& frame)
    : UIView(frame), presenter_(std::make_unique<ModalPresenter>(*this)) {}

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

// ---- root and key -----------------------------------------------------------------------------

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
    if (root_ == controller) return;
    presenter_->setRoot(controller);
    setNeedsLayout();
    if (onChainChanged) onChainChanged();
}

std::shared_ptr<UIViewController> UIWindow::topPresentedController() const {
    auto screens = presenter_->screens();
    return screens.empty() ? nullptr : screens.back();
}

// ---- orientation and appearance ---------------------------------------------------------------

void UIWindow::setOrientation(UIInterfaceOrientation orientation) {
    if (orientation == orientation_) return;
    presenter_->cancelSheetDrag();
    bool wasLandscape = isLandscape(orientation_);
    orientation_ = orientation;
    if (wasLandscape != isLandscape(orientation)) {
        auto b = bounds();
        setFrame({0, 0, b.height(), b.width()});
    }
    layoutSubviews();
    presenter_->updateCoveredViews();
    LayoutSolver::refreshSafeAreas();
    presenter_->sendTraits(true);
    if (onChainChanged) onChainChanged();
}

void UIWindow::setAppearance(UIUserInterfaceStyle style) {
    if (style == appearance_) return;
    appearance_ = style;
    presenter_->sendTraits(false);
    // Anything may draw differently in the other appearance: the next frame is drawn whole.
    markChanged();
    if (onChainChanged) onChainChanged();
}

// ---- layout and the status bar ----------------------------------------------------------------

void UIWindow::layoutSubviews() {
    UIView::layoutSubviews();
    presenter_->layout();
    if (statusBar_) {
        auto insets = safeAreaInsets();
        bool landscape = isLandscape(orientation_);
        double height = isTablet() ? 20 : (landscape ? 0 : insets.top);
        statusBar_->setFrame({0, 0, bounds().width(), height});
        updateStatusBarAppearance();
        statusBar_->setHidden(statusBarHidden() || height == 0);
        // Only when something came above it: moving a view marks the window for drawing.
        if (subviews().back() != statusBar_) bringSubviewToFront(statusBar_);
    }
}

void UIWindow::updateStatusBarAppearance() {
    if (!statusBar_) return;
    statusBar_->setStyle(
        presenter_->isPushedBack() ? UIStatusBarStyle::lightContent : statusBarStyle(),
        appearance_ == UIUserInterfaceStyle::dark);
}

bool UIWindow::statusBarHidden() const {
    auto owner = presenter_->statusBarOwner();
    return owner ? owner->prefersStatusBarHidden() : false;
}

UIStatusBarStyle UIWindow::statusBarStyle() const {
    auto owner = presenter_->statusBarOwner();
    return owner ? owner->preferredStatusBarStyle() : UIStatusBarStyle::defaultStyle;
}

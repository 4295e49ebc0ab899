#include "uikit/UIWindow.h"
// Sections: set-up and traits · root and orientation · layout and the looks of presentations ·
// status bar · presenting and dismissing · sheets closed by Escape or dragged down.

#include <algorithm>

#include "uikit/LayoutSolver.h"
#include "uikit/StatusBarView.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIColor.h"
#include "uikit/UIScreen.h"
#include "uikit/UIScrollView.h"
#include "uikit/UITraitCollection.h"
#include "uikit/UIViewAnimation.h"
#include "uikit/UIViewController.h"

VM_REGISTER_CLASS(UIWindow, UIView) {}

namespace {
constexpr double kPresentDuration = 0.3;
constexpr CGFloat kSheetRadius = 10;
// Black over what lies behind a sheet, at its strongest.
constexpr CGFloat kDimmingAlpha = 0.4;
// A screen pushed back behind a phone's sheet shrinks by this much on each side.
constexpr CGFloat kPushedBackInset = 16;
// A drag takes the sheet once the finger has gone this far, mostly downward.
constexpr CGFloat kDragSlop = 10;
// Let go past this part of the sheet's height, or flicked down faster than kFlickSpeed
// (points a second), the sheet closes.
constexpr double kCloseFraction = 0.3;
constexpr double kFlickSpeed = 900;
// How far a sheet that may not close gives under the finger, at most.
constexpr CGFloat kRefusedGive = 60;

bool isSheetStyle(UIModalPresentationStyle style) {
    return style == UIModalPresentationStyle::pageSheet ||
           style == UIModalPresentationStyle::formSheet;
}

// Sets a view's untransformed place, so a transform on it (a slide, a push back) stays as it is.
void place(UIView& view, const CGRect& rect) {
    view.setBounds({view.bounds().origin, rect.size});
    view.setCenter(rect.center());
}

// Screens that come and go with a fade rather than a slide.
bool fades(const UIViewController& vc) {
    return vc.modalTransitionStyle == UIModalTransitionStyle::crossDissolve ||
           vc.resolvedPresentationStyle() == UIModalPresentationStyle::overFullScreen;
}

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
            removePresentationViews(*it);
        }
        if (old->isViewLoaded()) {
            old->view()->setTransform(CGAffineTransform::identity());
            old->view()->removeFromSuperview();
        }
    }
    root_ = controller;
    drag_ = {};
    if (controller) {
        auto v = controller->view();
        place(*v, bounds());
        insertSubview(v, 0);
        controller->propagateTraits(currentTraits(), false);
        if (visible_) {
            controller->beginAppearance(true, false);
            controller->endAppearance();
        }
    }
    updatePresentationLooks();
    setNeedsLayout();
    if (onChainChanged) onChainChanged();
}

void UIWindow::setOrientation(UIInterfaceOrientation orientation) {
    if (orientation == orientation_) return;
    // A sheet under a finger when the screen turns goes back in place; the drag is over.
    if (auto dragged = drag_.active ? drag_.sheet.lock() : nullptr)
        dragged->setPresentationProgress(1);
    drag_ = {};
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
    auto c = vc->presentationContainer();
    if (!c) return;
    auto style = effectiveStyle(*vc);
    CGRect frame = frameForPresented(style);
    bool sheet = isSheetStyle(style);
    // A phone's sheet rounds its top corners only: it runs on past the bottom edge by its
    // radius, so its lower corners stay off screen and it sits square on the screen's edge.
    CGRect outer = frame;
    if (sheet && !isTablet()) outer.size.height += kSheetRadius;
    place(*c, outer);
    c->layer().setCornerRadius(sheet ? kSheetRadius : 0);
    c->setClipsToBounds(sheet);
    if (vc->isViewLoaded()) vc->view()->setFrame({0, 0, frame.width(), frame.height()});
}

void UIWindow::updatePresentationLooks() {
    const CGRect b = bounds();
    auto chain = chainAbove(root_);
    // What a phone's sheet pushes back: the root's view, or the container of the screen below.
    std::vector<std::shared_ptr<UIView>> cards{root_ && root_->isViewLoaded() ? root_->view()
                                                                              : nullptr};
    std::vector<double> pushed{0};
    std::vector<CGAffineTransform> own{CGAffineTransform::identity()};
    for (const auto& vc : chain) {
        cards.push_back(vc->presentationContainer());
        pushed.push_back(0);
        own.push_back(CGAffineTransform::identity());
    }
    for (size_t i = 0; i < chain.size(); ++i) {
        const auto& vc = chain[i];
        auto c = vc->presentationContainer();
        if (!c) continue;
        auto style = effectiveStyle(*vc);
        double p = std::clamp(vc->presentationProgress(), 0.0, 1.0);
        own[i + 1] = CGAffineTransform::makeTranslation(
            0, (1 - p) * (b.height() - frameForPresented(style).minY()));
        auto dimming = vc->presentationDimmingView();
        if (isSheetStyle(style)) {
            if (!dimming) {
                dimming = std::make_shared<UIView>();
                dimming->setBackgroundColor(UIColor::black());
                insertSubview(dimming, c, false);
                vc->setPresentationDimmingView(dimming);
            }
            dimming->setFrame(b);
            dimming->setAlpha(kDimmingAlpha * p);
            if (style == UIModalPresentationStyle::pageSheet && !isTablet()) pushed[i] = p;
        } else if (dimming) {
            dimming->removeFromSuperview();
            vc->setPresentationDimmingView(nullptr);
        }
    }
    bool anyPushed = false;
    for (size_t k = 0; k < cards.size(); ++k) {
        const auto& card = cards[k];
        if (!card) continue;
        double q = pushed[k];
        CGAffineTransform t = own[k];
        if (q > 0) {
            anyPushed = true;
            // Shrunk about its centre and moved up so its top peeks out above the sheet: the
            // root just under the status bar, a sheet a little above where it stood.
            const CGRect at{card->center().x - card->bounds().width() / 2,
                            card->center().y - card->bounds().height() / 2, card->bounds().width(),
                            card->bounds().height()};
            double fullScale = (b.width() - 2 * kPushedBackInset) / std::max(1.0, b.width());
            double scale = 1 - (1 - fullScale) * q;
            double targetTop = k == 0 ? safeAreaInsets().top : at.minY() - kSheetRadius;
            double top = at.minY() + (targetTop - at.minY()) * q;
            double ty = top - (at.minY() + at.height() * (1 - scale) / 2);
            t = t.concatenating(CGAffineTransform::makeScale(scale, scale))
                    .concatenating(CGAffineTransform::makeTranslation(0, ty));
        }
        card->setTransform(t);
        bool sheetCard = k > 0 && isSheetStyle(effectiveStyle(*chain[k - 1]));
        if (!sheetCard) {
            card->layer().setCornerRadius(q > 0 ? kSheetRadius : 0);
            card->setClipsToBounds(q > 0);
        }
    }
    // Around a pushed-back screen the phone shows black, and its status bar turns light.
    if (anyPushed == pushedBack_) return;
    setBackgroundColor(anyPushed ? UIColor::black() : nullptr);
    pushedBack_ = anyPushed;
    updateStatusBarAppearance();
}

void UIWindow::animateProgress(const std::shared_ptr<UIViewController>& vc, double to,
                               double duration, std::function<void()> done) {
    unsigned token = ++progressAnimationCount_;
    progressAnimations_[vc.get()] = token;
    double from = vc->presentationProgress();
    auto self = std::static_pointer_cast<UIWindow>(shared_from_this());
    std::weak_ptr<UIViewController> weak = vc;
    const UIViewController* key = vc.get();
    auto current = [self, key, token] {
        auto it = self->progressAnimations_.find(key);
        return it != self->progressAnimations_.end() && it->second == token;
    };
    UIViewAnimation::tween(
        self, duration,
        [self, weak, from, to, current](double t) {
            auto v = weak.lock();
            if (!v || !current()) return;
            v->setPresentationProgress(from + (to - from) * t);
            self->updatePresentationLooks();
        },
        [self, key, current, done] {
            if (!current()) return;
            self->progressAnimations_.erase(key);
            if (done) done();
        },
        to >= from ? UIViewAnimation::Curve::easeOut : UIViewAnimation::Curve::easeInOut);
}

void UIWindow::removePresentationViews(const std::shared_ptr<UIViewController>& vc) {
    if (auto c = vc->presentationContainer()) c->removeFromSuperview();
    if (auto d = vc->presentationDimmingView()) d->removeFromSuperview();
    vc->setPresentationDimmingView(nullptr);
    vc->setPresentationProgress(1);
    progressAnimations_.erase(vc.get());
}

void UIWindow::layoutSubviews() {
    UIView::layoutSubviews();
    if (root_ && root_->isViewLoaded()) place(*root_->view(), bounds());
    for (const auto& vc : chainAbove(root_)) layoutController(vc);
    updatePresentationLooks();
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
    statusBar_->setStyle(pushedBack_ ? UIStatusBarStyle::lightContent : statusBarStyle(),
                         appearance_ == UIUserInterfaceStyle::dark);
}

std::shared_ptr<UIViewController> UIWindow::topPresentedController() const {
    auto top = root_;
    for (const auto& vc : chainAbove(root_)) top = vc;
    return top;
}

std::shared_ptr<UIViewController> UIWindow::statusBarOwner() const {
    // Neither an alert nor a sheet takes over the status bar; the screen below answers.
    auto vc = root_;
    for (const auto& p : chainAbove(root_)) {
        if (!std::dynamic_pointer_cast<UIAlertController>(p) && !isSheetStyle(effectiveStyle(*p)))
            vc = p;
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

    auto container = std::make_shared<UIView>();
    presented->setPresentationContainer(container);
    auto v = presented->view();
    container->addSubview(v);
    addSubview(container);
    layoutController(presented);
    if (statusBar_) bringSubviewToFront(statusBar_);
    presented->propagateTraits(currentTraits(), false);

    bool covers = coversPresenter(style);
    presented->beginAppearance(true, animated);
    if (covers) presenter->beginAppearance(false, animated);
    bool animates = animated && UIViewAnimation::areAnimationsEnabled();
    presented->setPresentationProgress(animates && !fades(*presented) ? 0 : 1);
    if (animates) {
        if (fades(*presented)) {
            UIViewAnimation::fade(container, 0, 1, kPresentDuration);
        } else {
            animateProgress(presented, 1, kPresentDuration);
        }
    }
    updatePresentationLooks();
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
            removePresentationViews(vc);
            vc->setPresentationProgress(0);
        }
    }
    if (animated && UIViewAnimation::areAnimationsEnabled()) {
        if (fades(*top)) {
            if (auto c = top->presentationContainer())
                UIViewAnimation::fade(c, 1, 0, kPresentDuration);
        } else {
            // From wherever it stands (a finger may have dragged it part of the way).
            animateProgress(top, 0, kPresentDuration);
        }
    }
    updatePresentationLooks();
    if (onChainChanged) onChainChanged();

    auto self = std::static_pointer_cast<UIWindow>(shared_from_this());
    finishTransition(
        [self, presenter, chain, top, uncovers, completion] {
            for (auto& vc : chain) {
                self->removePresentationViews(vc);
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
            self->updatePresentationLooks();
            self->updateCoveredViews();
            LayoutSolver::refreshSafeAreas();
            self->setNeedsLayout();
            if (self->onChainChanged) self->onChainChanged();
            if (completion) completion();
        },
        animated);
}

std::shared_ptr<UIViewController> UIWindow::topSheet() const {
    auto top = topPresentedController();
    if (!top || top == root_ || top->isBeingPresented() || top->isBeingDismissed()) return nullptr;
    return isSheetStyle(effectiveStyle(*top)) ? top : nullptr;
}

bool UIWindow::sheetMayClose(const std::shared_ptr<UIViewController>& sheet) const {
    // The screen on top of the sheet's container decides (a navigation controller's top screen).
    auto decider = sheet;
    for (auto child = sheet->childForStatusBarStyle(); child;
         child = child->childForStatusBarStyle())
        decider = child;
    if (sheet->isModalInPresentation || decider->isModalInPresentation) return false;
    auto pc = sheet->presentationController();
    if (auto delegate = pc->delegate.lock()) {
        if (!delegate->presentationControllerShouldDismiss(*pc)) return false;
    }
    return sheet->presentingViewController() != nullptr;
}

bool UIWindow::dismissTopSheetIfAllowed() {
    auto top = topSheet();
    if (!top || drag_.active || !sheetMayClose(top)) return false;
    closeSheet(top);
    return true;
}

void UIWindow::closeSheet(const std::shared_ptr<UIViewController>& sheet) {
    auto pc = sheet->presentationController();
    dismissAbove(sheet->presentingViewController(), true, [pc] {
        if (auto delegate = pc->delegate.lock()) delegate->presentationControllerDidDismiss(*pc);
    });
}

UIWindow::SheetTouch UIWindow::trackSheetTouch(UITouchPhase phase, CGPoint point, double time) {
    if (phase == UITouchPhase::began) {
        drag_ = {};
        auto sheet = topSheet();
        if (!sheet) return SheetTouch::passed;
        auto c = sheet->presentationContainer();
        if (!c || !c->convert(c->bounds(), this).contains(point)) return SheetTouch::passed;
        // A list that is scrolled down takes the drag to scroll back; one at its top lets the
        // sheet have it.
        for (auto v = hitTest(point, nullptr); v && v != c; v = v->superview()) {
            if (auto scroll = std::dynamic_pointer_cast<UIScrollView>(v)) {
                if (scroll->contentOffset().y > scroll->minimumContentOffset().y + 0.5)
                    return SheetTouch::passed;
            }
        }
        drag_.sheet = sheet;
        drag_.start = point;
        drag_.lastY = point.y;
        drag_.lastTime = time;
        return SheetTouch::passed;
    }
    auto sheet = drag_.sheet.lock();
    if (!sheet) return SheetTouch::passed;
    if (time > drag_.lastTime) {
        drag_.speed = (point.y - drag_.lastY) / (time - drag_.lastTime);
        drag_.lastY = point.y;
        drag_.lastTime = time;
    }
    CGFloat dx = point.x - drag_.start.x, dy = point.y - drag_.start.y;
    bool taken = false;
    if (!drag_.active) {
        if (phase != UITouchPhase::moved) {
            drag_ = {};
            return SheetTouch::passed;
        }
        if (dy < kDragSlop || dy < std::abs(dx)) return SheetTouch::passed;
        drag_.active = true;
        drag_.mayClose = sheetMayClose(sheet);
        progressAnimations_.erase(sheet.get());
        taken = true;
    }
    if (phase == UITouchPhase::moved) {
        // Follows the finger; a sheet that may not close gives less and less.
        double height =
            std::max(1.0, bounds().height() - frameForPresented(effectiveStyle(*sheet)).minY());
        double down = std::max(0.0, static_cast<double>(dy));
        if (!drag_.mayClose) down = down / (1 + down / kRefusedGive);
        sheet->setPresentationProgress(1 - std::min(1.0, down / height));
        updatePresentationLooks();
        return taken ? SheetTouch::taken : SheetTouch::kept;
    }
    endSheetDrag();
    return SheetTouch::kept;
}

void UIWindow::endSheetDrag() {
    auto sheet = drag_.sheet.lock();
    bool close = drag_.mayClose && sheet &&
                 (sheet->presentationProgress() < 1 - kCloseFraction ||
                  (drag_.speed > kFlickSpeed && sheet->presentationProgress() < 1));
    drag_ = {};
    if (!sheet) return;
    if (close) {
        closeSheet(sheet);
    } else {
        animateProgress(sheet, 1, kPresentDuration);
    }
}

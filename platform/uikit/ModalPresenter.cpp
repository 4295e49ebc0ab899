#include "uikit/ModalPresenter.h"
// Sections: helpers · presenting and dismissing · the screens in the window · layout and the
// looks of presentations · sheets closed by Escape or dragged down.

#include <algorithm>
#include <cmath>

#include "foundation/Console.h"
#include "uikit/LayoutSolver.h"
#include "uikit/StatusBarView.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIColor.h"
#include "uikit/UIScrollView.h"
#include "uikit/UITraitCollection.h"
#include "uikit/UIViewAnimation.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"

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

bool coversPresenter(UIModalPresentationStyle style) {
    return style == UIModalPresentationStyle::fullScreen;
}

// Sets a view's untransformed place, so a transform on it (a slide, a push back) stays as it is.
void place(UIView& view, const CGRect& rect) {
    view.setBounds({view.bounds().origin, rect.size});
    view.setCenter(rect.center());
}

// A screen laid out while it slid in was measured where it stood then; once it is in place its
// views lay out again, so safe areas and constraints see the final position.
void relayoutTree(UIView& view) {
    view.setNeedsLayout();
    for (const auto& s : view.subviews()) relayoutTree(*s);
}

// Screens that come and go with a fade rather than a slide.
bool fades(const UIViewController& vc) {
    return vc.modalTransitionStyle == UIModalTransitionStyle::crossDissolve ||
           ModalPresenter::resolvedStyle(vc) == UIModalPresentationStyle::overFullScreen;
}
}  // namespace

ModalPresenter::ModalPresenter(UIWindow& window) : window_(window) {}

ModalPresenter::~ModalPresenter() = default;

ModalPresenter& ModalPresenter::of(const UIWindow& window) {
    return *window.presenter_;
}

std::vector<std::shared_ptr<UIViewController>> ModalPresenter::chainAbove(
    const std::shared_ptr<UIViewController>& vc) {
    std::vector<std::shared_ptr<UIViewController>> chain;
    for (auto p = vc ? vc->presentedViewController() : nullptr; p;
         p = p->presentedViewController()) {
        chain.push_back(p->containerRoot());
    }
    return chain;
}

std::shared_ptr<UIWindow> ModalPresenter::window() const {
    return std::static_pointer_cast<UIWindow>(window_.shared_from_this());
}

UIModalPresentationStyle ModalPresenter::resolvedStyle(const UIViewController& vc) {
    return vc.resolvedStyle_;
}

std::shared_ptr<UIView> ModalPresenter::containerView(const UIViewController& vc) {
    return vc.container_;
}

std::shared_ptr<UIView> ModalPresenter::dimmingView(const UIViewController& vc) {
    return vc.dimming_;
}

// ---- presenting and dismissing ----------------------------------------------------------------

void ModalPresenter::present(UIViewController& from,
                             const std::shared_ptr<UIViewController>& presented, bool animated,
                             std::function<void()> completion) {
    if (!presented) return;
    // A screen inside a container presents from the container, as the platform does.
    auto presenter = from.containerRoot();
    auto window = presenter->viewWindow();
    if (!window) {
        Console::print("Warning: Attempt to present " + presented->className() + " on " +
                       from.className() + " whose view is not in the window hierarchy.");
        return;
    }
    if (presenter->presented_) {
        Console::print("Warning: Attempt to present " + presented->className() + " on " +
                       from.className() + " which is already presenting " +
                       presenter->presented_->className() + ".");
        return;
    }
    of(*window).present(presenter, presented, animated, std::move(completion));
}

void ModalPresenter::dismiss(UIViewController& from, bool animated,
                             std::function<void()> completion) {
    auto me = from.containerRoot();
    auto window = me->viewWindow();
    if (!window) {
        auto presenting = me->presentingViewController();
        window = presenting ? presenting->viewWindow() : nullptr;
    }
    if (!window) return;
    if (me->presented_) {
        of(*window).dismissAbove(me, animated, std::move(completion));
    } else if (auto presenter = me->presenting_.lock()) {
        of(*window).dismissAbove(presenter, animated, std::move(completion));
    }
}

UIModalPresentationStyle ModalPresenter::resolve(const UIViewController& presented) const {
    UIModalPresentationStyle style = presented.modalPresentationStyle;
    bool compactHeight = !UIWindow::isTablet() && isLandscape(window_.orientation());
    if (dynamic_cast<const UIAlertController*>(&presented)) {
        style = UIModalPresentationStyle::overFullScreen;
    } else if (style == UIModalPresentationStyle::automatic ||
               style == UIModalPresentationStyle::pageSheet ||
               style == UIModalPresentationStyle::formSheet ||
               style == UIModalPresentationStyle::popover) {
        if (compactHeight) {
            style = UIModalPresentationStyle::fullScreen;
        } else if (UIWindow::isTablet()) {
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
    return style;
}

void ModalPresenter::present(const std::shared_ptr<UIViewController>& presenter,
                             const std::shared_ptr<UIViewController>& presented, bool animated,
                             std::function<void()> completion) {
    auto style = resolve(*presented);
    presented->resolvedStyle_ = style;
    presenter->presented_ = presented;
    presented->presenting_ = presenter;
    presented->presentationController()->presenting = presenter;
    presented->beingPresented_ = true;

    auto container = std::make_shared<UIView>();
    presented->container_ = container;
    auto v = presented->view();
    container->addSubview(v);
    window_.addSubview(container);
    layoutPresented(presented);
    if (window_.statusBar_) window_.bringSubviewToFront(window_.statusBar_);
    presented->propagateTraits(window_.currentTraits(), false);

    bool covers = coversPresenter(style);
    presented->beginAppearance(true, animated);
    if (covers) presenter->beginAppearance(false, animated);
    bool animates = animated && UIViewAnimation::areAnimationsEnabled();
    presented->progress_ = animates && !fades(*presented) ? 0 : 1;
    if (animates) {
        if (fades(*presented)) {
            UIViewAnimation::fade(container, 0, 1, kPresentDuration);
        } else {
            animateProgress(presented, 1, kPresentDuration);
        }
    }
    updatePresentationLooks();
    updateCoveredViews();
    if (window_.onChainChanged) window_.onChainChanged();

    finishTransition(
        [w = window(), presenter, presented, covers, completion] {
            presented->beingPresented_ = false;
            if (auto c = presented->container_) relayoutTree(*c);
            LayoutSolver::refreshSafeAreas();
            presented->endAppearance();
            if (covers) presenter->endAppearance();
            of(*w).updateCoveredViews();
            if (w->onChainChanged) w->onChainChanged();
            if (completion) completion();
        },
        animated);
}

void ModalPresenter::dismissAbove(const std::shared_ptr<UIViewController>& presenterIn,
                                  bool animated, std::function<void()> completion) {
    auto presenter = presenterIn->containerRoot();
    auto chain = chainAbove(presenter);
    if (chain.empty()) {
        if (completion) completion();
        return;
    }
    auto top = chain.back();
    if (top->beingDismissed_) return;
    for (auto& vc : chain) vc->beingDismissed_ = true;
    bool uncovers = coversPresenter(chain.front()->resolvedStyle_);
    top->beginAppearance(false, animated);
    if (uncovers) presenter->beginAppearance(true, animated);
    updateCoveredViews();
    // Only the top-most screen animates; the others go at once.
    for (auto& vc : chain) {
        if (vc != top) {
            removePresentationViews(vc);
            vc->progress_ = 0;
        }
    }
    if (animated && UIViewAnimation::areAnimationsEnabled()) {
        if (fades(*top)) {
            if (auto c = top->container_) UIViewAnimation::fade(c, 1, 0, kPresentDuration);
        } else {
            // From wherever it stands (a finger may have dragged it part of the way).
            animateProgress(top, 0, kPresentDuration);
        }
    }
    updatePresentationLooks();
    if (window_.onChainChanged) window_.onChainChanged();

    finishTransition(
        [w = window(), presenter, chain, top, uncovers, completion] {
            auto& self = of(*w);
            for (auto& vc : chain) {
                self.removePresentationViews(vc);
                vc->container_ = nullptr;
                vc->beingDismissed_ = false;
                // A dismissed screen presents nothing any more.
                vc->presented_ = nullptr;
            }
            // By its did-disappear call the screen is no longer presented, so the presenter can
            // present again from there.
            presenter->presented_ = nullptr;
            top->endAppearance();
            if (uncovers) presenter->endAppearance();
            self.updatePresentationLooks();
            self.updateCoveredViews();
            LayoutSolver::refreshSafeAreas();
            w->setNeedsLayout();
            if (w->onChainChanged) w->onChainChanged();
            if (completion) completion();
        },
        animated);
}

void ModalPresenter::finishTransition(std::function<void()> completion, bool animated) {
    if (animated && UIViewAnimation::areAnimationsEnabled()) {
        ++transitions_;
        UIViewAnimation::afterDelay(kPresentDuration, [w = window(), completion] {
            --of(*w).transitions_;
            completion();
        });
    } else {
        completion();
    }
}

// ---- the screens in the window ----------------------------------------------------------------

void ModalPresenter::setRoot(const std::shared_ptr<UIViewController>& controller) {
    auto old = window_.root_;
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
    window_.root_ = controller;
    drag_ = {};
    if (controller) {
        auto v = controller->view();
        place(*v, window_.bounds());
        window_.insertSubview(v, 0);
        controller->propagateTraits(window_.currentTraits(), false);
        if (window_.isVisible()) {
            controller->beginAppearance(true, false);
            controller->endAppearance();
        }
    }
    updatePresentationLooks();
}

std::vector<std::shared_ptr<UIViewController>> ModalPresenter::screens() const {
    auto root = window_.rootViewController();
    if (!root) return {};
    std::vector<std::shared_ptr<UIViewController>> all{root};
    auto chain = chainAbove(root);
    all.insert(all.end(), chain.begin(), chain.end());
    return all;
}

std::shared_ptr<UIViewController> ModalPresenter::statusBarOwner() const {
    // Neither an alert nor a sheet takes over the status bar; the screen below answers.
    auto root = window_.rootViewController();
    auto vc = root;
    for (const auto& p : chainAbove(root)) {
        if (!std::dynamic_pointer_cast<UIAlertController>(p) && !isSheetStyle(effectiveStyle(*p)))
            vc = p;
    }
    return vc;
}

void ModalPresenter::sendTraits(bool force) {
    if (auto root = window_.rootViewController())
        root->propagateTraits(window_.currentTraits(), force);
}

UIEdgeInsets ModalPresenter::insetsBehind(const UIViewController& vc) const {
    UIEdgeInsets insets = window_.safeAreaInsets();
    // A sheet starts below the status bar; read the style rather than the position, which moves
    // while the sheet slides in.
    const UIViewController* root = &vc;
    while (auto p = root->parent()) root = p.get();
    if (root != window_.rootViewController().get()) {
        auto style = root->resolvedStyle_;
        if (style == UIModalPresentationStyle::pageSheet) insets.top = 0;
        if (style == UIModalPresentationStyle::formSheet) insets = {};
    }
    return insets;
}

// ---- layout and the looks of presentations ----------------------------------------------------

void ModalPresenter::layout() {
    auto root = window_.rootViewController();
    if (root && root->isViewLoaded()) place(*root->view(), window_.bounds());
    for (const auto& vc : chainAbove(root)) layoutPresented(vc);
    updatePresentationLooks();
}

CGRect ModalPresenter::frameForPresented(UIModalPresentationStyle style) const {
    auto b = window_.bounds();
    switch (style) {
        case UIModalPresentationStyle::pageSheet: {
            double top = window_.safeAreaInsets().top + 10;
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

UIModalPresentationStyle ModalPresenter::effectiveStyle(const UIViewController& vc) const {
    // A sheet shown on a phone becomes full screen while the phone is on its side, and a sheet
    // again when it turns back, as the platform adapts it.
    auto style = vc.resolvedStyle_;
    bool compactHeight = !UIWindow::isTablet() && isLandscape(window_.orientation());
    if (compactHeight && isSheetStyle(style)) return UIModalPresentationStyle::fullScreen;
    return style;
}

void ModalPresenter::layoutPresented(const std::shared_ptr<UIViewController>& vc) {
    if (!vc) return;
    auto c = vc->container_;
    if (!c) return;
    auto style = effectiveStyle(*vc);
    CGRect frame = frameForPresented(style);
    bool sheet = isSheetStyle(style);
    // A phone's sheet rounds its top corners only: it runs on past the bottom edge by its
    // radius, so its lower corners stay off screen and it sits square on the screen's edge.
    CGRect outer = frame;
    if (sheet && !UIWindow::isTablet()) outer.size.height += kSheetRadius;
    place(*c, outer);
    c->layer().setCornerRadius(sheet ? kSheetRadius : 0);
    c->setClipsToBounds(sheet);
    if (vc->isViewLoaded()) vc->view()->setFrame({0, 0, frame.width(), frame.height()});
}

void ModalPresenter::updatePresentationLooks() {
    const CGRect b = window_.bounds();
    auto root = window_.rootViewController();
    auto chain = chainAbove(root);
    // What a phone's sheet pushes back: the root's view, or the container of the screen below.
    std::vector<std::shared_ptr<UIView>> cards{root && root->isViewLoaded() ? root->view()
                                                                            : nullptr};
    std::vector<double> pushed{0};
    std::vector<CGAffineTransform> own{CGAffineTransform::identity()};
    for (const auto& vc : chain) {
        cards.push_back(vc->container_);
        pushed.push_back(0);
        own.push_back(CGAffineTransform::identity());
    }
    for (size_t i = 0; i < chain.size(); ++i) {
        const auto& vc = chain[i];
        auto c = vc->container_;
        if (!c) continue;
        auto style = effectiveStyle(*vc);
        double p = std::clamp(vc->progress_, 0.0, 1.0);
        own[i + 1] = CGAffineTransform::makeTranslation(
            0, (1 - p) * (b.height() - frameForPresented(style).minY()));
        auto dimming = vc->dimming_;
        if (isSheetStyle(style)) {
            if (!dimming) {
                dimming = std::make_shared<UIView>();
                dimming->setBackgroundColor(UIColor::black());
                window_.insertSubview(dimming, c, false);
                vc->dimming_ = dimming;
            }
            dimming->setFrame(b);
            dimming->setAlpha(kDimmingAlpha * p);
            if (style == UIModalPresentationStyle::pageSheet && !UIWindow::isTablet())
                pushed[i] = p;
        } else if (dimming) {
            dimming->removeFromSuperview();
            vc->dimming_ = nullptr;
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
            double targetTop = k == 0 ? window_.safeAreaInsets().top : at.minY() - kSheetRadius;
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
    window_.setBackgroundColor(anyPushed ? UIColor::black() : nullptr);
    pushedBack_ = anyPushed;
    window_.updateStatusBarAppearance();
}

void ModalPresenter::animateProgress(const std::shared_ptr<UIViewController>& vc, double to,
                                     double duration) {
    unsigned token = ++progressAnimationCount_;
    progressAnimations_[vc.get()] = token;
    double from = vc->progress_;
    auto w = window();
    std::weak_ptr<UIViewController> weak = vc;
    const UIViewController* key = vc.get();
    auto current = [w, key, token] {
        auto& animations = of(*w).progressAnimations_;
        auto it = animations.find(key);
        return it != animations.end() && it->second == token;
    };
    UIViewAnimation::tween(
        w, duration,
        [w, weak, from, to, current](double t) {
            auto v = weak.lock();
            if (!v || !current()) return;
            v->progress_ = from + (to - from) * t;
            of(*w).updatePresentationLooks();
        },
        [w, key, current] {
            if (current()) of(*w).progressAnimations_.erase(key);
        },
        to >= from ? UIViewAnimation::Curve::easeOut : UIViewAnimation::Curve::easeInOut);
}

void ModalPresenter::removePresentationViews(const std::shared_ptr<UIViewController>& vc) {
    if (auto c = vc->container_) c->removeFromSuperview();
    if (auto d = vc->dimming_) d->removeFromSuperview();
    vc->dimming_ = nullptr;
    vc->progress_ = 1;
    progressAnimations_.erase(vc.get());
}

void ModalPresenter::updateCoveredViews() {
    auto all = screens();
    bool covered = false;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        auto vc = *it;
        std::shared_ptr<UIView> v = vc->container_;
        if (!v && vc->isViewLoaded()) v = vc->view();
        if (v) v->setHidden(covered);
        if (!covered && vc != all.front() && coversPresenter(effectiveStyle(*vc)) &&
            !vc->beingPresented_ && !vc->beingDismissed_) {
            covered = true;
        }
    }
}

// ---- sheets closed by Escape or dragged down --------------------------------------------------

std::shared_ptr<UIViewController> ModalPresenter::topSheet() const {
    auto all = screens();
    if (all.size() < 2) return nullptr;
    auto top = all.back();
    if (top->beingPresented_ || top->beingDismissed_) return nullptr;
    return isSheetStyle(effectiveStyle(*top)) ? top : nullptr;
}

bool ModalPresenter::sheetMayClose(const std::shared_ptr<UIViewController>& sheet) const {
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

bool ModalPresenter::dismissTopSheetIfAllowed() {
    auto top = topSheet();
    if (!top || drag_.active || !sheetMayClose(top)) return false;
    closeSheet(top);
    return true;
}

void ModalPresenter::closeSheet(const std::shared_ptr<UIViewController>& sheet) {
    auto pc = sheet->presentationController();
    dismissAbove(sheet->presentingViewController(), true, [pc] {
        if (auto delegate = pc->delegate.lock()) delegate->presentationControllerDidDismiss(*pc);
    });
}

void ModalPresenter::cancelSheetDrag() {
    if (auto dragged = drag_.active ? drag_.sheet.lock() : nullptr) dragged->progress_ = 1;
    drag_ = {};
}

ModalPresenter::SheetTouch ModalPresenter::trackSheetTouch(UITouchPhase phase, CGPoint point,
                                                           double time) {
    if (phase == UITouchPhase::began) {
        drag_ = {};
        auto sheet = topSheet();
        if (!sheet) return SheetTouch::passed;
        auto c = sheet->container_;
        if (!c || !c->convert(c->bounds(), &window_).contains(point)) return SheetTouch::passed;
        // A list that is scrolled down takes the drag to scroll back; one at its top lets the
        // sheet have it.
        for (auto v = window_.hitTest(point, nullptr); v && v != c; v = v->superview()) {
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
        double height = std::max(
            1.0, window_.bounds().height() - frameForPresented(effectiveStyle(*sheet)).minY());
        double down = std::max(0.0, static_cast<double>(dy));
        if (!drag_.mayClose) down = down / (1 + down / kRefusedGive);
        sheet->progress_ = 1 - std::min(1.0, down / height);
        updatePresentationLooks();
        return taken ? SheetTouch::taken : SheetTouch::kept;
    }
    endSheetDrag();
    return SheetTouch::kept;
}

void ModalPresenter::endSheetDrag() {
    auto sheet = drag_.sheet.lock();
    bool close = drag_.mayClose && sheet &&
                 (sheet->progress_ < 1 - kCloseFraction ||
                  (drag_.speed > kFlickSpeed && sheet->progress_ < 1));
    drag_ = {};
    if (!sheet) return;
    if (close) {
        closeSheet(sheet);
    } else {
        animateProgress(sheet, 1, kPresentDuration);
    }
}

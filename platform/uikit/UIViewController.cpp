/*
 * Gives a view controller its life cycle: it loads its view on first use, passes appearance and
 * trait changes down to its children, and finds the containers around it by climbing the parent
 * chain. beginAppearance and a later endAppearance drive a small state machine that drops repeated
 * calls. Layout callbacks arrive another way, through a hook installed in UIView. Modal
 * presentation is looked up on the topmost container, and ModalPresenter carries it out.
 */
#include "uikit/UIViewController.h"

#include <algorithm>

#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "uikit/InterfaceFile.h"
#include "uikit/ModalPresenter.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIScreen.h"
#include "uikit/UITabBarController.h"
#include "uikit/UIWindow.h"

VM_REGISTER_CLASS(UIPresentationController, NSObject) {}
VM_REGISTER_CLASS(UIPopoverPresentationController, UIPresentationController) {}
VM_REGISTER_CLASS(UIViewController, UIResponder) {}

// The flag exists for its initialiser, which installs the hook during static initialisation.
// UIView can then reach controllers knowing only the responder type, and owners that aren't
// controllers are passed over.
const bool UIViewController::layoutHookInstalled_ = [] {
    UIView::setOwnerLayoutHook([](UIResponder& owner, bool before) {
        if (auto vc = dynamic_cast<UIViewController*>(&owner)) vc->runLayoutHooks(before);
    });
    return true;
}();

namespace {
std::function<void(const UIViewController&, const char*)>& lifecycleObserver() {
    static std::function<void(const UIViewController&, const char*)> observer;
    return observer;
}
}  // namespace

void UIViewController::setLifecycleObserver(
    std::function<void(const UIViewController&, const char*)> observer) {
    lifecycleObserver() = std::move(observer);
}

void UIViewController::notifyLifecycle(const char* what) const {
    if (lifecycleObserver()) lifecycleObserver()(*this, what);
}

UIViewController::UIViewController() = default;
UIViewController::~UIViewController() = default;

void UIViewController::initWithNibName(const std::optional<std::string>& nibName) {
    nibName_ = nibName;
}

// view_ is set before viewDidLoad runs, so a call to view() from inside it returns the view
// instead of loading again. A view given through setView beforehand skips both loadView and
// viewDidLoad, and setting null makes the next call load afresh.
std::shared_ptr<UIView> UIViewController::view() {
    if (!view_) {
        loadView();
        if (!view_) view_ = std::make_shared<UIView>();
        view_->setOwningResponder(self<UIResponder>());
        notifyLifecycle("viewDidLoad");
        viewDidLoad();
    }
    return view_;
}

void UIViewController::setView(const std::shared_ptr<UIView>& view) {
    view_ = view;
    if (view_) view_->setOwningResponder(self<UIResponder>());
}

// The storyboard scene comes first, then an interface file if the bundle has one under the nib
// name, and otherwise an empty view the size of the screen. A nib name with no file is therefore
// not an error.
void UIViewController::loadView() {
    // A fault in an interface file is the program's, not the user's: it stops with the message
    // that names the file, the place and the name.
    try {
        if (storyboardScene_) {
            setView(storyboardScene_->instantiate(self<NSObject>()));
            return;
        }
        if (nibName_ && Bundle::main().path(*nibName_, "json")) {
            setView(InterfaceFile::load(*nibName_)->instantiate(self<NSObject>()));
            return;
        }
    } catch (const InterfaceFileError& e) {
        fatalProgramError(e.what());
    }
    setView(std::make_shared<UIView>(UIScreen::main()->bounds()));
}

bool UIViewController::prefersStatusBarHidden() const {
    auto child = childForStatusBarStyle();
    return child && child->prefersStatusBarHidden();
}

UIStatusBarStyle UIViewController::preferredStatusBarStyle() const {
    auto child = childForStatusBarStyle();
    return child ? child->preferredStatusBarStyle() : UIStatusBarStyle::defaultStyle;
}

std::vector<std::shared_ptr<UIViewController>> UIViewController::childrenOnScreen() const {
    return children_;
}

// An item that doesn't exist yet isn't created for this; navigationItem() takes the stored title
// when it is first asked for.
void UIViewController::setTitle(const std::string& title) {
    title_ = title;
    if (navigationItem_) navigationItem_->title = title;
    if (auto nav = navigationController()) nav->navigationBarNeedsUpdate();
}

std::shared_ptr<UINavigationItem> UIViewController::navigationItem() {
    if (!navigationItem_) {
        navigationItem_ = std::make_shared<UINavigationItem>();
        navigationItem_->title = title_;
    }
    return navigationItem_;
}

// The search starts at the parent, so a navigation controller doesn't find itself.
std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
    for (auto p = parent(); p; p = p->parent()) {
        if (auto nav = std::dynamic_pointer_cast<UINavigationController>(p)) return nav;
    }
    return nullptr;
}

std::shared_ptr<UITabBarController> UIViewController::tabBarController() const {
    for (auto p = parent(); p; p = p->parent()) {
        if (auto tab = std::dynamic_pointer_cast<UITabBarController>(p)) return tab;
    }
    return nullptr;
}

// The child leaves its old parent first, so it isn't listed twice; adding a present child again
// moves it to the end, [A, B] becoming [B, A].
void UIViewController::addChild(const std::shared_ptr<UIViewController>& child) {
    if (!child || child.get() == this) return;
    child->removeFromParent();
    child->parent_ = self<UIViewController>();
    children_.push_back(child);
}

void UIViewController::removeFromParent() {
    auto p = parent();
    if (!p) return;
    // The parent's list may hold the last reference; without this one, erasing could destroy the
    // controller before parent_ is reset.
    auto keep = self<UIViewController>();
    std::erase_if(p->children_, [this](const auto& c) { return c.get() == this; });
    parent_.reset();
}

std::shared_ptr<UIViewController> UIViewController::containerRoot() {
    auto vc = self<UIViewController>();
    while (auto p = vc->parent()) vc = p;
    return vc;
}

// Reads view_ and not view(), so walking the responder chain doesn't load a view.
std::shared_ptr<UIResponder> UIViewController::next() const {
    if (view_) {
        if (auto sv = view_->superview()) return sv;
    }
    if (auto p = parent()) return p;
    return presentingViewController();
}

std::shared_ptr<UIWindow> UIViewController::viewWindow() const {
    return view_ ? view_->window() : nullptr;
}

void UIViewController::present(const std::shared_ptr<UIViewController>& viewController,
                               bool animated, std::function<void()> completion) {
    ModalPresenter::present(*this, viewController, animated, std::move(completion));
}

void UIViewController::dismiss(bool animated, std::function<void()> completion) {
    ModalPresenter::dismiss(*this, animated, std::move(completion));
}

// Read from the topmost ancestor, so a child of a navigation controller inside a tab controller
// gets the tab controller's value. presentingViewController climbs the same way.
std::shared_ptr<UIViewController> UIViewController::presentedViewController() const {
    auto p = parent();
    if (p) {
        auto root = p;
        while (auto up = root->parent()) root = up;
        return root->presented_;
    }
    return presented_;
}

std::shared_ptr<UIViewController> UIViewController::presentingViewController() const {
    auto p = parent();
    if (p) {
        auto root = p;
        while (auto up = root->parent()) root = up;
        return root->presenting_.lock();
    }
    return presenting_.lock();
}

std::shared_ptr<UIPresentationController> UIViewController::presentationController() {
    if (!presentationController_) {
        presentationController_ = std::make_shared<UIPresentationController>();
        presentationController_->presented = self<UIViewController>();
    }
    return presentationController_;
}

void UIViewController::propagateTraits(const std::shared_ptr<UITraitCollection>& traits,
                                       bool force) {
    auto previous = traits_;
    bool changed = !previous || force || !previous->equals(*traits);
    if (changed) {
        // Stored before the callback so that it reads the new traits; the old ones come as its
        // argument, null the first time.
        traits_ = traits;
        notifyLifecycle("traitCollectionDidChange");
        traitCollectionDidChange(previous);
    }
    // Children are visited even when nothing changed here, since one added later may have no
    // traits yet. The copy lets callbacks change the list during the loop.
    for (const auto& child : std::vector(children_)) child->propagateTraits(traits, force);
    if (presented_ && presented_->isViewLoaded() && presented_->viewWindow()) {
        presented_->propagateTraits(traits, force);
    }
}

// A repeat in the same direction returns before reaching the children. Reversing midway is
// allowed: appearing, then disappearing, then endAppearance gives will appear, will disappear and
// did disappear, with no did appear.
void UIViewController::beginAppearance(bool appearing, bool animated) {
    auto keep = self<UIViewController>();
    if (appearing) {
        if (appearance_ == Appearance::appeared || appearance_ == Appearance::appearing) return;
        appearance_ = Appearance::appearing;
        appearanceAnimated_ = animated;
        view();
        notifyLifecycle("viewWillAppear");
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::disappeared || appearance_ == Appearance::disappearing)
            return;
        appearance_ = Appearance::disappearing;
        appearanceAnimated_ = animated;
        notifyLifecycle("viewWillDisappear");
        viewWillDisappear(animated);
    }
    for (const auto& child : childrenOnScreen()) child->beginAppearance(appearing, animated);
}

// Completes whichever change is pending, with the animated flag stored when it began; with none
// pending, neither this controller nor its children are told anything.
void UIViewController::endAppearance() {
    auto keep = self<UIViewController>();
    if (appearance_ == Appearance::appearing) {
        appearance_ = Appearance::appeared;
        notifyLifecycle("viewDidAppear");
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::disappearing) {
        appearance_ = Appearance::disappeared;
        notifyLifecycle("viewDidDisappear");
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    for (const auto& child : childrenOnScreen()) child->endAppearance();
}

void UIViewController::runLayoutHooks(bool before) {
    // The callbacks may drop the last outside reference to this controller; this one keeps it
    // alive until they return.
    auto keep = self<UIViewController>();
    if (before) {
        viewWillLayoutSubviews();
    } else {
        notifyLifecycle("viewDidLayoutSubviews");
        viewDidLayoutSubviews();
    }
}

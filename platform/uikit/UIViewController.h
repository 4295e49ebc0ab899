#pragma once
// A screen: a lazily loaded view (from the interface file named by nibName, or a plain view),
// the life-cycle calls in the platform's order, containment (navigation and tab controllers),
// and modal presentation.
//
// Presentation follows the platform's rules, which the game relies on:
// - automatic is a page sheet on a phone in portrait (the presenter stays on view and gets no
//   disappear/appear calls; the sheet can be swiped down or closed with Escape unless
//   isModalInPresentation is set or the presentation controller's delegate refuses), full screen
//   when the height is compact (a phone in landscape: then it is no sheet and nothing closes
//   it from outside, until it turns back), a form sheet on a tablet;
// - full screen covers the presenter, which gets will/did disappear, and will/did appear again
//   when the presented screen goes;
// - over full screen and over current context cover it but leave its views in place, with no
//   calls; an alert behaves as over full screen;
// - dismiss on a screen that presents something dismisses the whole chain above it (only the
//   top-most animates); on one that presents nothing, its presenter dismisses it; the top-most
//   dismissed screen gets will/did disappear; completions run after the transition ends.
// - traitCollectionDidChange is called once with no previous traits when a screen's view first
//   joins the window, then with the previous traits on every change of light or dark and of
//   size (a rotation).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uikit/UIKitTypes.h"
#include "uikit/UIResponder.h"
#include "uikit/UITraitCollection.h"
#include "uikit/UIView.h"

class UINavigationController;
class UINavigationItem;
class UIPresentationController;
class UITabBarController;
class UIWindow;

class UIAdaptivePresentationControllerDelegate {
public:
    virtual ~UIAdaptivePresentationControllerDelegate() = default;
    virtual bool presentationControllerShouldDismiss(UIPresentationController&) { return true; }
    virtual void presentationControllerDidDismiss(UIPresentationController&) {}
};

class UIPresentationController : public NSObject {
public:
    VM_CLASS(UIPresentationController, NSObject)
    std::shared_ptr<class UIViewController> presentedViewController() const {
        return presented.lock();
    }
    std::shared_ptr<class UIViewController> presentingViewController() const {
        return presenting.lock();
    }
    // Held weakly, as the platform does.
    std::weak_ptr<UIAdaptivePresentationControllerDelegate> delegate;
    std::weak_ptr<class UIViewController> presented;
    std::weak_ptr<class UIViewController> presenting;
};

// Where an alert is anchored when the platform shows it as a popover (on a tablet).
class UIPopoverPresentationController : public UIPresentationController {
public:
    VM_CLASS(UIPopoverPresentationController, UIPresentationController)
    std::weak_ptr<UIView> sourceView;
    std::optional<CGRect> sourceRect;
};

class UIViewController : public UIResponder {
public:
    VM_CLASS(UIViewController, UIResponder)

    UIViewController();
    ~UIViewController() override;

    // init(nibName:bundle:): the interface file is read when the view is first needed. The
    // bundle is always the main bundle here.
    void initWithNibName(const std::optional<std::string>& nibName);
    const std::optional<std::string>& nibName() const { return nibName_; }

    // ---- the view ---------------------------------------------------------------------------
    std::shared_ptr<UIView> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(const std::shared_ptr<UIView>& view);
    // Loads the interface file named by nibName (connecting this screen's outlets and actions),
    // or makes a plain view when there is no name.
    virtual void loadView();

    // ---- life cycle (the platform calls these; overrides call the base) --------------------
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void traitCollectionDidChange(const std::shared_ptr<UITraitCollection>& previous) {
        (void)previous;
    }
    virtual void didReceiveMemoryWarning() {}

    // ---- what the screen answers the platform ----------------------------------------------
    // A container passes the status-bar questions on to the child it names (navigation: the
    // top screen; tabs: the selected one); any other screen answers not hidden and the default
    // style until it says otherwise.
    virtual bool prefersStatusBarHidden() const;
    virtual UIStatusBarStyle preferredStatusBarStyle() const;
    virtual std::shared_ptr<UIViewController> childForStatusBarStyle() const { return nullptr; }
    // The children that are on screen when this one is (navigation: the top; tab: the selected).
    virtual std::vector<std::shared_ptr<UIViewController>> childrenOnScreen() const;

    // ---- title and bars ---------------------------------------------------------------------
    const std::string& title() const { return title_; }
    virtual void setTitle(const std::string& title);
    std::shared_ptr<UINavigationItem> navigationItem();
    std::shared_ptr<UINavigationController> navigationController() const;
    std::shared_ptr<UITabBarController> tabBarController() const;
    bool extendedLayoutIncludesOpaqueBars = false;
    bool hidesBottomBarWhenPushed = false;

    // ---- containment ------------------------------------------------------------------------
    std::shared_ptr<UIViewController> parent() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<UIViewController>>& children() const { return children_; }
    void addChild(const std::shared_ptr<UIViewController>& child);
    void removeFromParent();

    // ---- presentation -----------------------------------------------------------------------
    void present(const std::shared_ptr<UIViewController>& viewController, bool animated,
                 std::function<void()> completion = nullptr);
    void dismiss(bool animated, std::function<void()> completion = nullptr);
    // The screen this one (or the container it sits in) presents, or null.
    std::shared_ptr<UIViewController> presentedViewController() const;
    // The screen that presented this one (or the container it sits in), or null.
    std::shared_ptr<UIViewController> presentingViewController() const;
    UIModalPresentationStyle modalPresentationStyle = UIModalPresentationStyle::automatic;
    UIModalTransitionStyle modalTransitionStyle = UIModalTransitionStyle::coverVertical;
    bool isModalInPresentation = false;
    std::shared_ptr<UIPresentationController> presentationController();
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }

    // ---- traits -----------------------------------------------------------------------------
    // Null until the view first joins the window.
    std::shared_ptr<UITraitCollection> traitCollection() const { return traits_; }

    // ---- appearance transitions (a container calls these on the children it shows) --------
    // The calls are balanced: a screen that is already appeared gets no second viewWillAppear.
    // They are forwarded to the children on screen.
    void beginAppearance(bool appearing, bool animated);
    void endAppearance();
    bool isAppeared() const { return appearance_ == Appearance::appeared; }

    // ---- UIResponder ------------------------------------------------------------------------
    std::shared_ptr<UIResponder> next() const override;

    // Tests: how many times each life-cycle call ran, by name.
    static void setLifecycleObserver(
        std::function<void(const UIViewController&, const char*)> observer);

protected:
    void notifyLifecycle(const char* what) const;
    // The window this screen's view is in, or null.
    std::shared_ptr<UIWindow> viewWindow() const;

private:
    // The presentation state below is the presenter's to change; a storyboard gives a screen
    // its scene.
    friend class ModalPresenter;
    friend class UIStoryboard;

    enum class Appearance { disappeared, appearing, appeared, disappearing };
    // The outermost container of this screen (itself when it has no parent).
    std::shared_ptr<UIViewController> containerRoot();
    // Sends the traits to this screen and the ones it holds and presents, calling
    // traitCollectionDidChange where they are new or changed.
    void propagateTraits(const std::shared_ptr<UITraitCollection>& traits, bool force);
    // Called by the view around its layout pass.
    void runLayoutHooks(bool before);
    static const bool layoutHookInstalled_;
    // A screen made from a storyboard scene loads its view from that scene.
    void setStoryboardScene(const std::shared_ptr<const class InterfaceFile>& scene) {
        storyboardScene_ = scene;
    }

    std::optional<std::string> nibName_;
    std::shared_ptr<const class InterfaceFile> storyboardScene_;
    std::shared_ptr<UIView> view_;
    std::string title_;
    std::shared_ptr<UINavigationItem> navigationItem_;
    std::weak_ptr<UIViewController> parent_;
    std::vector<std::shared_ptr<UIViewController>> children_;
    std::shared_ptr<UIViewController> presented_;  // strong: the presenter owns what it shows
    std::weak_ptr<UIViewController> presenting_;
    std::shared_ptr<UIPresentationController> presentationController_;
    std::shared_ptr<UIView> container_;  // the presented screen's frame in the window
    std::shared_ptr<UIView> dimming_;    // behind a sheet, over what presents it
    // How far the presented screen is in place: 0 off screen (or gone), 1 fully shown; it moves
    // while the screen slides in or out and while a finger drags a sheet.
    double progress_ = 1;
    std::shared_ptr<UITraitCollection> traits_;
    Appearance appearance_ = Appearance::disappeared;
    bool appearanceAnimated_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    // The style the presentation resolved to (automatic resolved).
    UIModalPresentationStyle resolvedStyle_ = UIModalPresentationStyle::fullScreen;
};

#pragma once
// One of the maker's two legal pages, in an in-app web view with a spinner while it loads.
//
// General settings builds it from its interface file, sets cmsType and presents it as the root of
// a navigation controller of its own; its bar button closes that whole presentation. The page is
// loaded once; links inside it load in place with no spinner. When the page cannot be reached at
// all (no network, an unknown host, a time-out), the spinner stops and the screen says so, with
// the reason, in a short page of its own.

#include <memory>
#include <string>

#include "kit/ParentViewController.h"
#include "settings/CMSType.h"
#include "webkit/WKNavigationDelegate.h"

class UIActivityIndicatorView;
class UIBarButtonItem;
class WKWebView;

class CMSVC : public ParentViewController, public WKNavigationDelegate {
public:
    VM_CLASS(CMSVC, ParentViewController)

    // ---- UIViewController ---------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- ParentViewController -----------------------------------------------------------------
    void leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>& sender) override;  // Back

    // ---- WKNavigationDelegate -----------------------------------------------------------------
    void webViewDidFinish(WKWebView& webView,
                          const std::shared_ptr<WKNavigation>& navigation) override;
    void webViewDidFail(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation,
                        const NSError& error) override;
    void webViewDidFailProvisionalNavigation(WKWebView& webView,
                                             const std::shared_ptr<WKNavigation>& navigation,
                                             const NSError& error) override;

    // The page shown in place of one that could not be reached, for the error it failed with.
    static std::string unreachablePage(const NSError& error);

    // ---- outlets (weak; connected by the interface file) --------------------------------------
    Outlet<WKWebView> webViewCMSContent{"webViewCMSContent"};
    Outlet<UIActivityIndicatorView> activityLoader{"activityLoader"};

    // ---- fields -------------------------------------------------------------------------------
    // Set by the opener before the view loads.
    CMSType cmsType = CMSType::termsOfUse;

private:
    void loadWebPage();
};

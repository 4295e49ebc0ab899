#pragma once
// What a web view tells about its loads, on the main thread. Every call is optional.
//
// A load either fails before its page arrives (didFailProvisionalNavigation: no network, a host
// that is not found, a time-out, a refused connection, a page too large), or arrives and is
// committed; a committed load ends in didFinish, or in didFail when the page cannot be shown.

#include <memory>

#include "foundation/NSError.h"

class WKNavigation;
class WKWebView;

class WKNavigationDelegate {
public:
    virtual ~WKNavigationDelegate() = default;
    virtual void webViewDidFinish(WKWebView& webView,
                                  const std::shared_ptr<WKNavigation>& navigation) {
        (void)webView, (void)navigation;
    }
    virtual void webViewDidFail(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation,
                                const NSError& error) {
        (void)webView, (void)navigation, (void)error;
    }
    virtual void webViewDidFailProvisionalNavigation(
        WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation, const NSError& error) {
        (void)webView, (void)navigation, (void)error;
    }
};

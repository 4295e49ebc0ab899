/*
 * Loads one of two fixed addresses into a web view and keeps the spinner in step with the outcome.
 * The load starts in viewDidLoad, so cmsType has to be set before that; from then on the
 * navigation callbacks drive the screen and stop the spinner. If the load fails before there is a
 * page to show, a small HTML page built from the error code takes its place.
 */
#include "settings/CMSVC.h"

#include "foundation/Console.h"
#include "foundation/URL.h"
#include "foundation/URLRequest.h"
#include "services/AddressSettings.h"
#include "uikit/UIActivityIndicatorView.h"
#include "webkit/WKWebView.h"

VM_REGISTER_CLASS(CMSVC, ParentViewController) {
    c.outlet("webViewCMSContent", &CMSVC::webViewCMSContent);
    c.outlet("activityLoader", &CMSVC::activityLoader);
}

namespace {

// Replaces the characters HTML would read as markup, in one pass that does not look at its own
// output, so nothing is escaped twice: <&> becomes &lt;&amp;&gt;. Apostrophes stay as they are, so
// the result suits element text but not an attribute in single quotes.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

void CMSVC::viewDidLoad() {
    ParentViewController::viewDidLoad();
    loadWebPage();
}

void CMSVC::viewWillAppear(bool animated) {
    ParentViewController::viewWillAppear(animated);
    // The title is read from cmsType at each appearance but the page only once, at load; a later
    // change of cmsType would put the wrong title over the page.
    setupNavigationBar(cmsType == CMSType::privacyPolicy ? "Privacy Policy" : "Term Of Use", true);
    setLeftBarButton("\U00100189 Back");
}

void CMSVC::viewDidDisappear(bool animated) {
    ParentViewController::viewDidDisappear(animated);
}

void CMSVC::leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>&) {
    dismiss(true);
}

void CMSVC::loadWebPage() {
    // Set before the load starts, so that no callback of this navigation is missed.
    webViewCMSContent->setNavigationDelegate(self<CMSVC>());
    activityLoader->startAnimating();
    const char* address = cmsType == CMSType::privacyPolicy ? privacyPageUrl : termsPageUrl;
    auto url = URL::fromString(address);
    if (!url) {
        // The addresses are fixed when the game is built; a bad one is the builder's to mend.
        Console::print(std::string("CMSVC: the page address \"") + address + "\" is not a URL");
        return;
    }
    // The last argument is the time-out in seconds; running into it ends in the NSURLErrorTimedOut
    // text of unreachablePage.
    webViewCMSContent->load(URLRequest(*url, URLRequestCachePolicy::useProtocolCachePolicy, 60));
}

void CMSVC::webViewDidFinish(WKWebView&, const std::shared_ptr<WKNavigation>&) {
    activityLoader->stopAnimating();
}

// This failure comes after the page has begun to arrive, so what is already there stays and no
// replacement is loaded.
void CMSVC::webViewDidFail(WKWebView&, const std::shared_ptr<WKNavigation>&, const NSError&) {
    activityLoader->stopAnimating();
}

void CMSVC::webViewDidFailProvisionalNavigation(WKWebView& webView,
                                                const std::shared_ptr<WKNavigation>&,
                                                const NSError& error) {
    activityLoader->stopAnimating();
    // A link followed inside the page fails quietly too: the page the reader was on stays.
    if (!webView.url()) {
        // Without a URL there is no earlier page to fall back on, so the screen would stay blank.
        // The replacement needs no base URL because it holds no relative links.
        webView.loadHTMLString(unreachablePage(error), std::nullopt);
    }
}

// Picks a reason and a piece of advice by the error's code alone; its domain is not looked at.
// Each case sets both strings, and the default does so for codes not listed, so neither paragraph
// comes out empty.
std::string CMSVC::unreachablePage(const NSError& error) {
    std::string why, what;
    switch (error.code) {
        case NSURLErrorNotConnectedToInternet:
            why = "Your device is not connected to the internet.";
            what = "Check Wi-Fi or mobile data, then open the page again.";
            break;
        case NSURLErrorCannotFindHost:
            why = "The site that holds this page could not be found.";
            what = "Check your connection, or try again later.";
            break;
        case NSURLErrorTimedOut:
            why = "The site took too long to answer.";
            what = "Your connection may be slow, or the site busy. Try again in a moment.";
            break;
        case NSURLErrorCannotConnectToHost:
            why = "The site did not accept the connection.";
            what = "It may be down for a while. Try again later.";
            break;
        case NSURLErrorDataLengthExceedsMaximum:
            why = "The page is too large to show here.";
            what = "Try again later.";
            break;
        case NSURLErrorFileDoesNotExist:
            why = "The page is missing from this copy of the game.";
            what = "Reinstalling the game brings it back.";
            break;
        default:
            why = "Something went wrong while loading the page.";
            what = "Try again later.";
            break;
    }
    return "<html><head><title>Page not available</title></head><body>"
           "<h1>This page could not be reached</h1><p>" +
           escaped(why) + "</p><p>" + escaped(what) + "</p><p><small>Questions? Write to " +
           escaped(supportMailbox) + ".</small></p></body></html>";
}

#pragma once
// A web page in a view: HTML and CSS laid out and drawn by the HTML engine of the web page module
// (HtmlEngine, loaded with the first page; without it a page shows as its plain text), loaded
// through the hosted HTTP client (off the main thread; the delegate hears on the main
// queue), scrolled like any scroll view.
//
// Addresses: http, https and file go to the HTTP client as they are; bundle:PATH is the file at
// PATH below the application bundle's root (never outside it), as the hosted configuration has it;
// a PATH without an extension may name PATH.html.
// A link inside the page loads in place, without asking anyone; a link of any other scheme
// (mailto:, tel:, javascript:, ...) is handed to nobody and does nothing, and a page from the
// network cannot send the view into the local file system. Scripts never run: they are not shown
// and have no effect. Pages are parsed and laid out on a thread of their own (WebWorkQueue), so a
// large page does not hold up the main thread; the load is in progress until then. A page larger
// than maximumPageBytes, or nested deeper than maximumNesting, is not shown and fails its load.
//
// Implemented: load, loadHTMLString, stopLoading, isLoading, url, title, the delegate's finish
//   and failures, links (fragments scroll to their anchor), light and dark page colours.
// Missing: back and forward, reload, pictures, style sheets linked from elsewhere, forms, zoom.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/NSError.h"
#include "foundation/URLRequest.h"
#include "uikit/UIScrollView.h"
#include "webkit/HtmlDocument.h"
#include "webkit/WKNavigationDelegate.h"

class WKNavigation;
struct HttpResponse;

class WKWebView : public UIScrollView {
public:
    VM_CLASS(WKWebView, UIScrollView)

    // Larger pages are refused: the largest takes a second or two to lay out (see web_bench).
    static constexpr std::size_t maximumPageBytes = 512 * 1024;
    static constexpr int maximumNesting = 256;

    WKWebView();
    explicit WKWebView(const CGRect& frame);
    ~WKWebView() override;

    // ---- loading ----------------------------------------------------------------------------
    // Starts a load in place of any load in progress (which is dropped without a word); the
    // result reaches the delegate on the main queue, never during this call.
    std::shared_ptr<WKNavigation> load(const URLRequest& request);
    // Shows the HTML as a page; links in it resolve against baseURL (none: only absolute ones).
    std::shared_ptr<WKNavigation> loadHTMLString(const std::string& html,
                                                 const std::optional<URL>& baseURL);
    // Drops the load in progress; its delegate calls never come.
    void stopLoading();
    bool isLoading() const { return loading_ != nullptr; }
    // The address of the load in progress, else of the page shown; none before the first load.
    std::optional<std::string> url() const;
    // The page's <title>, empty when it has none.
    std::string title() const;

    // Held weakly.
    std::shared_ptr<WKNavigationDelegate> navigationDelegate() const { return delegate_.lock(); }
    void setNavigationDelegate(const std::shared_ptr<WKNavigationDelegate>& delegate) {
        delegate_ = delegate;
    }

    // ---- the page shown ---------------------------------------------------------------------
    using Link = HtmlLink;
    // The links of the page in document order, laid out for the current width.
    std::vector<Link> links();
    // The page's text as it reads, blanks squeezed.
    std::string pageText() const;
    // Follows a link as a tap on it would: href is resolved against the page's address.
    void followLink(const std::string& href);

    // Problems of the last loads, for tests and the console.
    static NSError errorFor(const HttpResponse& response);
    // How deep the elements of the HTML nest at most (void and self-closing elements, and the
    // elements whose end tag may be left out, do not count).
    static int nestingDepth(const std::string& html);

    // ---- UIView -----------------------------------------------------------------------------
    void layoutSubviews() override;
    void draw(CGContext& context, const CGRect& rect) override;

protected:
    // ---- UIScrollView -----------------------------------------------------------------------
    void touchEndedWithoutScrolling(const UITouch& touch) override;

private:
    struct Page;
    void begin(const std::shared_ptr<WKNavigation>& navigation, const std::string& address);
    void arrived(const std::shared_ptr<WKNavigation>& navigation, const std::string& address,
                 const HttpResponse& response);
    void commit(const std::shared_ptr<WKNavigation>& navigation, const std::string& address,
                const std::string& html);
    void failProvisional(const std::shared_ptr<WKNavigation>& navigation, NSError error);
    // Parses the HTML and lays it out at the viewport's width; any thread, with a measuring
    // context of that thread's own (none: the main thread's).
    static std::shared_ptr<Page> makePage(const std::string& address, const std::string& html,
                                          bool dark, CGSize viewport,
                                          struct _PangoContext* measuring);
    void install(const std::shared_ptr<WKNavigation>& navigation,
                 const std::shared_ptr<Page>& page);
    // Links tapped on the page are followed by the view, once the tap has been handled.
    static void handLinksTo(Page& page, const std::weak_ptr<WKWebView>& view);
    // The page again, for the appearance of now.
    void restyle();
    void renderForWidth();
    bool isDark() const;

    std::weak_ptr<WKNavigationDelegate> delegate_;
    std::shared_ptr<WKNavigation> loading_;  // the load in progress, or none
    std::optional<std::string> loadingAddress_;
    std::shared_ptr<Page> page_;  // the page shown, or none
};

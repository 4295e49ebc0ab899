/*
 * Loads web pages into a scroll view and shows them through an HtmlDocument. load fetches an
 * address and loadHTMLString is given the text; both end in commit, which builds a Page on the web
 * work queue and hands it to install on the main thread. loading_ names the load in progress, and
 * a result is taken only while it still names the same one, so a newer load or stopLoading makes
 * late results fall away. Tapped links come back through followLink, which scrolls or loads again.
 */
#include "webkit/WKWebView.h"

#include <cairo.h>
#include <glib-object.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>

#include "coregraphics/CGContext.h"
#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/DispatchQueue.h"
#include "hosted/HostedConfiguration.h"
#include "hosted/HttpClient.h"
#include "uikit/FontLibrary.h"
#include "uikit/TextLayout.h"
#include "uikit/UIFont.h"
#include "uikit/UITouch.h"
#include "uikit/UIWindow.h"
#include "webkit/HtmlEngine.h"
#include "webkit/PlainTextDocument.h"
#include "webkit/WKNavigation.h"
#include "webkit/WebStyleSheet.h"
#include "webkit/WebWorkQueue.h"

VM_REGISTER_CLASS(WKWebView, UIScrollView) {}

// One page with its source and its result. makePage leaves it with either a document or a failure,
// never both. It is built on one thread and then handed over whole, so it needs no lock.
struct WKWebView::Page {
    std::string address;
    // Kept after reading because restyle builds the document anew from it.
    std::string html;
    std::unique_ptr<HtmlDocument> document;
    std::optional<NSError> failure;  // why there is no document
    bool dark = false;
    // The width of the last layout, which renderForWidth compares with the view's; -1 until there
    // is one.
    int renderedWidth = -1;
};

namespace {

std::string lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Gives the scheme in lower case, or nothing for a relative address. A colon further on does not
// count: in "page?x=a:b" the part before it holds "?" and "=", which no scheme has.
std::string schemeOf(const std::string& address) {
    auto colon = address.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = address.substr(0, colon);
    for (char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return lowered(scheme);
}

std::string withoutFragment(const std::string& address) {
    return address.substr(0, address.find('#'));
}

// Only the text is lowered, so part has to be in lower case already.
bool contains(const std::string& text, const char* part) {
    return lowered(text).find(part) != std::string::npos;
}

// Whether the machine has any network besides its loopback: the one way to tell "offline" from
// "that host does not exist" when a name does not resolve.
bool hasNetwork() {
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return true;  // cannot tell: do not claim offline
    bool found = false;
    for (ifaddrs* a = all; a && !found; a = a->ifa_next) {
        // An interface can be listed without an address, so that is tested before sa_family is
        // read. One that is down or is the loopback proves no network.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
        found = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(all);
    return found;
}

NSError urlError(long code, std::string text) {
    return NSError{NSURLErrorDomain, code, std::move(text)};
}

// What the HTTP client fetches for an address: itself for http, https and file; the page's file
// for a bundle address. None for an address no one loads.
std::optional<std::string> fetchAddressFor(const URL& url, NSError& error) {
    const std::string scheme = lowered(url.scheme().value_or(""));
    if (scheme == "http" || scheme == "https" || scheme == "file") return url.absoluteString();
    if (scheme == "bundle") {
        // bundle:PATH, PATH from the bundle's root, as the hosted configuration writes it.
        std::string path = url.path();
        // A path of slashes alone becomes empty here and is refused below as not inside.
        path.erase(0, path.find_first_not_of('/'));
        // Normalised before the test, so that steps upward show at the front: "a/../../b" becomes
        // "../b", whose first part is "..", and is refused.
        auto relative = std::filesystem::path(path).lexically_normal();
        const bool inside = !path.empty() && !relative.empty() && *relative.begin() != "..";
        const std::filesystem::path root = Bundle::main().bundlePath();
        // A page may be named without its ".html", as a site names its pages.
        if (inside && !relative.has_extension() &&
            !std::filesystem::is_regular_file(root / relative)) {
            // "help/intro" becomes "help/intro.html". The file test below then runs on the final
            // name.
            relative += ".html";
        }
        if (!inside || !std::filesystem::is_regular_file(root / relative)) {
            error = urlError(NSURLErrorFileDoesNotExist,
                             "There is no page \"" + url.absoluteString() + "\" in the app.");
            return std::nullopt;
        }
        return HostedConfiguration::resolveAddress("bundle:" + relative.string(),
                                                   Bundle::main().bundlePath());
    }
    error = urlError(NSURLErrorUnsupportedURL, "The address \"" + url.absoluteString() +
                                                   "\" is not one a web page loads from.");
    return std::nullopt;
}

// Where "</name" next starts, letters in any case, or the end of the text.
size_t findEndTag(const std::string& html, size_t from, const std::string& name) {
    // The name has to be in lower case, since only the page's letters are lowered.
    for (size_t at = html.find("</", from); at != std::string::npos; at = html.find("</", at + 2)) {
        // Later matches lie even nearer the end, so once the name no longer fits the search is
        // over.
        if (at + 2 + name.size() > html.size()) break;
        bool same = true;
        for (size_t k = 0; k < name.size() && same; ++k) {
            same = std::tolower(static_cast<unsigned char>(html[at + 2 + k])) == name[k];
        }
        if (same) return at;
    }
    return html.size();
}

// Quotes go along with the blanks, so a quoted family name matches the bundle's. For a string of
// blanks alone, the second erase starts at npos + 1, which is 0, and leaves it empty.
std::string trimmed(std::string s) {
    const char* blanks = " \t\r\n\"'";
    s.erase(0, s.find_first_not_of(blanks));
    s.erase(s.find_last_not_of(blanks) + 1);
    return s;
}

// The first family of a CSS list that the bundle has; the generic families and anything unknown
// draw with the system face, so a page never reaches for the machine's fonts.
_PangoFontDescription* describeBundleFont(const std::string& families, int size, int weight) {
    // Tries the names in their order. A start equal to the size is still allowed, for a list that
    // ends in a comma; it gives an empty name, which is passed over.
    size_t start = 0;
    while (start <= families.size()) {
        size_t comma = families.find(',', start);
        std::string name = trimmed(families.substr(start, comma - start));
        if (!name.empty()) {
            if (auto font = UIFont::named(name, size)) return TextLayout::describe(*font);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // With no family found, a weight of 600 or more draws in the bold system face and a lower one
    // in the regular face.
    return TextLayout::describe(weight >= 600 ? *UIFont::boldSystemFont(size)
                                              : *UIFont::systemFont(size));
}

_PangoContext* drawingContext() {
    return FontLibrary::shared().context();
}

const HtmlEngine::Host& engineHost() {
    // Made once and kept for the life of the program, so the engine may hold on to the reference.
    // The language makes this first use sound from the work queue and the main thread alike.
    static const HtmlEngine::Host host{drawingContext, describeBundleFont};
    return host;
}

}  // namespace

WKWebView::WKWebView() : WKWebView(CGRect{}) {}

WKWebView::WKWebView(const CGRect& frame) : UIScrollView(frame) {
    setClipsToBounds(true);
}

WKWebView::~WKWebView() = default;

// ---- loading --------------------------------------------------------------------------------

std::shared_ptr<WKNavigation> WKWebView::load(const URLRequest& request) {
    auto navigation = std::make_shared<WKNavigation>();
    const std::string address = request.url.absoluteString();
    // Set before anything is sent, since the callbacks compare their navigation with loading_.
    begin(navigation, address);
    NSError error;
    auto fetch = fetchAddressFor(request.url, error);
    // Weak, so that a slow fetch does not keep a closed view alive.
    std::weak_ptr<WKWebView> weak = self<WKWebView>();
    if (!fetch) {
        // Posted instead of called at once, so the caller has the navigation in hand before the
        // delegate hears of its failure.
        DispatchQueue::main().async([weak, navigation, error] {
            if (auto view = weak.lock(); view && view->loading_ == navigation)
                view->failProvisional(navigation, error);
        });
        return navigation;
    }
    // The engine loads while the page is on its way.
    HtmlEngine::module().loadInBackground();
    HttpRequest http;
    http.url = *fetch;
    // A request without a time-out gets 60 seconds. Connecting may take 15 of them at most: a
    // time-out of 60 gives 15, one of 8 gives 8.
    http.timeoutSeconds = request.timeoutInterval > 0 ? request.timeoutInterval : 60;
    http.connectTimeoutSeconds = std::min(http.timeoutSeconds, 15.0);
    http.maxBodyBytes = maximumPageBytes;
    // The address passed on is the one asked for, not the one fetched, so a bundle page keeps its
    // bundle address for url() and for its relative links.
    HttpClient::shared().send(http, [weak, navigation, address](HttpResponse response) {
        if (auto view = weak.lock(); view && view->loading_ == navigation) {
            view->arrived(navigation, address, response);
        }
    });
    return navigation;
}

std::shared_ptr<WKNavigation> WKWebView::loadHTMLString(const std::string& html,
                                                        const std::optional<URL>& baseURL) {
    auto navigation = std::make_shared<WKNavigation>();
    // followLink knows this address as one that relative links cannot be resolved against.
    const std::string address = baseURL ? baseURL->absoluteString() : "about:blank";
    begin(navigation, address);
    commit(navigation, address, html);
    return navigation;
}

// The fetch or parse under way is not interrupted; its result no longer matches loading_ and is
// dropped. The page on show stays, and the delegate is told nothing.
void WKWebView::stopLoading() {
    loading_ = nullptr;
    loadingAddress_.reset();
}

std::optional<std::string> WKWebView::url() const {
    // A load in progress comes first, so the address changes as soon as a load begins, while
    // title() keeps to the old page until install.
    if (loadingAddress_) return loadingAddress_;
    if (page_) return page_->address;
    return std::nullopt;
}

std::string WKWebView::title() const {
    return page_ && page_->document ? page_->document->title() : std::string();
}

// Takes the place of any earlier load, whose later callbacks then find another navigation and do
// nothing. The page on show is left alone.
void WKWebView::begin(const std::shared_ptr<WKNavigation>& navigation, const std::string& address) {
    loading_ = navigation;
    loadingAddress_ = address;
}

void WKWebView::arrived(const std::shared_ptr<WKNavigation>& navigation, const std::string& address,
                        const HttpResponse& response) {
    if (response.transportError) {
        failProvisional(navigation, errorFor(response));
        return;
    }
    // A host's error page (404 and the like) is a page like any other, as in a browser.
    commit(navigation, address, response.body);
}

// The load is cleared before the delegate is called, so the delegate may start another from within
// the call. page_ is not touched: the former page stays, and url() gives its address again.
void WKWebView::failProvisional(const std::shared_ptr<WKNavigation>& navigation, NSError error) {
    loading_ = nullptr;
    loadingAddress_.reset();
    Console::print("web view: " + error.localizedDescription);
    if (auto delegate = navigationDelegate())
        delegate->webViewDidFailProvisionalNavigation(*this, navigation, error);
}

void WKWebView::commit(const std::shared_ptr<WKNavigation>& navigation, const std::string& address,
                       const std::string& html) {
    // Parsed and laid out on the web work queue, for the appearance and width of now: a large
    // page must not hold up the main thread. The load stays in progress until it is done.
    const bool dark = isDark();
    // Read here because the view belongs to the main thread; the work queue gets copies.
    const CGSize viewport = bounds().size;
    // A context for this page alone, as a Pango context must not be used by two threads at once.
    // The job below owns it and releases it even when the view is gone.
    _PangoContext* measuring = FontLibrary::shared().privateContext();
    std::weak_ptr<WKWebView> weak = self<WKWebView>();
    WebWorkQueue::shared().async([weak, navigation, address, html, dark, viewport, measuring] {
        std::shared_ptr<Page> page = makePage(address, html, dark, viewport, measuring);
        g_object_unref(measuring);
        // The view is looked up only back on the main thread, and the load is compared again,
        // since it may have been stopped or replaced during the parse.
        DispatchQueue::main().async([weak, navigation, page] {
            if (auto view = weak.lock(); view && view->loading_ == navigation) {
                view->install(navigation, page);
            }
        });
    });
}

// Uses no view, so it can run on the work queue for commit and on the main thread for restyle. The
// page returned is never null; a problem is reported in its failure.
std::shared_ptr<WKWebView::Page> WKWebView::makePage(const std::string& address,
                                                     const std::string& html, bool dark,
                                                     CGSize viewport, _PangoContext* measuring) {
    auto page = std::make_shared<Page>();
    page->address = address;
    page->html = html;
    page->dark = dark;
    // Counted before any reading, so a page nested beyond the limit never reaches the engine.
    if (nestingDepth(html) > maximumNesting) {
        page->failure =
            urlError(NSURLErrorCannotParseResponse,
                     "The page at \"" + address + "\" nests its elements too deeply to show.");
        return page;
    }
    // The first call may have to load the module, which for a page from commit happens on the work
    // queue.
    if (const HtmlEngine* engine = HtmlEngine::loaded()) {
        page->document =
            engine->read(engineHost(), page->html, webDefaultStyleSheet(dark), measuring, viewport);
    } else {
        page->document = std::make_unique<PlainTextDocument>(page->html, dark, measuring);
    }
    if (!page->document) {
        page->failure = urlError(NSURLErrorCannotParseResponse,
                                 "The page at \"" + address + "\" could not be read.");
        return page;
    }
    // renderForWidth rounds in the same way, so a page made for 320.7 is laid out at 320 and not
    // again on arrival. A view without width yet gets 1.
    const int width = std::max(1, static_cast<int>(std::floor(viewport.width)));
    page->document->layOut(width, viewport);
    page->renderedWidth = width;
    return page;
}

// Every new document needs this, those of restyle too, as the handler belongs to the document. The
// view is held weakly because it owns the page, and a strong reference would keep both alive for
// good.
void WKWebView::handLinksTo(Page& page, const std::weak_ptr<WKWebView>& weak) {
    if (!page.document) return;
    page.document->setLinkHandler([weak](const std::string& href) {
        // After the click has been handled: a load must not replace the page under the engine.
        DispatchQueue::main().async([weak, href] {
            if (auto view = weak.lock()) view->followLink(href);
        });
    });
}

void WKWebView::install(const std::shared_ptr<WKNavigation>& navigation,
                        const std::shared_ptr<Page>& page) {
    // Cleared first, so that url() names the new page and the delegate may begin another load
    // below.
    loading_ = nullptr;
    loadingAddress_.reset();
    // A failed page is installed as well: it takes the old page's place, with no document, no
    // title and a height of 0.
    page_ = page;
    handLinksTo(*page_, self<WKWebView>());
    // A new page starts at its top.
    setContentOffset({0, -contentInset().top});
    const double height = page_->document ? page_->document->height() : 0;
    setContentSize({std::max(1.0, std::floor(bounds().width())), height});
    renderForWidth();  // when the view changed width meanwhile
    setNeedsLayout();
    setNeedsDisplay();
    // Told last, when page, size and offset are in place, and told just one of the two outcomes.
    auto delegate = navigationDelegate();
    if (page_->failure) {
        Console::print("web view: " + page_->failure->localizedDescription);
        if (delegate) delegate->webViewDidFail(*this, navigation, *page_->failure);
    } else if (delegate) {
        delegate->webViewDidFinish(*this, navigation);
    }
}

bool WKWebView::isDark() const {
    auto w = window();
    // A view in no window counts as light; layoutSubviews and draw compare again once it has one.
    return w && w->appearance() == UIUserInterfaceStyle::dark;
}

// Needs a page. It is read again from its HTML because the style sheet is chosen at reading. The
// null context means measuring with the shared one, which suits the main thread. The scroll offset
// is not reset, unlike in install.
void WKWebView::restyle() {
    // Rare (the appearance changed), and the page is laid out already: done here, at once.
    auto page = makePage(page_->address, page_->html, isDark(), bounds().size, nullptr);
    handLinksTo(*page, self<WKWebView>());
    page_ = page;
    setContentSize(
        {contentSize().width, page_->document ? double(page_->document->height()) : 0.0});
    renderForWidth();
    setNeedsDisplay();
}

// Cheap to call before anything that depends on the layout: with the width unchanged it returns
// before laying out or asking for a redraw.
void WKWebView::renderForWidth() {
    if (!page_ || !page_->document) return;
    const int width = std::max(1, static_cast<int>(std::floor(bounds().width())));
    if (width == page_->renderedWidth) return;
    page_->document->layOut(width, bounds().size);
    page_->renderedWidth = width;
    setContentSize({double(width), double(page_->document->height())});
    setNeedsDisplay();
}

// ---- links ----------------------------------------------------------------------------------

void WKWebView::followLink(const std::string& href) {
    if (!page_) return;
    // The page's own base address wins over the address it was loaded from.
    const std::string pageBase = page_->document ? page_->document->baseUrl() : std::string();
    std::string base = pageBase.empty() ? page_->address : pageBase;
    // A page is only shown with links through the engine, so a relative link has it.
    const HtmlEngine* engine = HtmlEngine::loaded();
    // A link with a scheme is complete and stays as written. On about:blank a relative link stays
    // so too, has no scheme below and is not followed.
    std::string target = schemeOf(href).empty() && base != "about:blank" && engine
                             ? engine->resolve(base, href)
                             : href;
    const std::string scheme = schemeOf(target);
    // The engine drops an empty authority ("bundle:///a" + "b" gives "bundle:/b"): put it back, so
    // a page keeps one spelling of its address.
    if (!scheme.empty() && base.compare(0, scheme.size() + 4, scheme + ":///") == 0 &&
        target.compare(scheme.size(), 3, "://") != 0 &&
        target.compare(scheme.size(), 2, ":/") == 0) {
        target.insert(scheme.size() + 1, "//");
    }
    // The "#" is required: a link to this same page without one loads it again.
    if (withoutFragment(target) == withoutFragment(page_->address) &&
        target.find('#') != std::string::npos) {
        // A place on this page: scroll to its anchor, or to the top for an empty fragment.
        std::string fragment = target.substr(target.find('#') + 1);
        double y = 0;
        if (!fragment.empty() && page_->document) {
            // An anchor the page does not have scrolls to the top.
            y = page_->document->anchorTop(fragment).value_or(0);
        }
        // An anchor near the end may lie lower than the view can scroll, so the offset is kept
        // within the scroll view's limits.
        y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
        setContentOffset({contentOffset().x, y});
        return;
    }
    const std::string pageScheme = schemeOf(page_->address);
    const bool local = pageScheme == "file" || pageScheme == "bundle";
    // Only a page from a file or the bundle may lead to a file. A bundle link is followed from any
    // page, and a scheme not named here, such as mailto, is just noted on the console.
    const bool followed =
        scheme == "http" || scheme == "https" || scheme == "bundle" || (scheme == "file" && local);
    auto url = followed ? URL::fromString(target) : std::nullopt;
    if (!url) {
        Console::print("web view: the link \"" + href + "\" is not followed");
        return;
    }
    load(URLRequest(*url));
}

std::vector<WKWebView::Link> WKWebView::links() {
    // Brings the layout up to date first, so the frames fit the width the view has now.
    renderForWidth();
    std::vector<Link> out;
    if (page_ && page_->document) out = page_->document->links();
    return out;
}

std::string WKWebView::pageText() const {
    if (!page_ || !page_->document) return {};
    const std::string raw = page_->document->text();
    std::string out;
    // Starts as true so that leading blanks are dropped: " a \n b " gives "a b". At most one space
    // can be left at the end, so one pop_back is enough.
    bool blank = true;
    for (char c : raw) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!blank) out += ' ';
            blank = true;
        } else {
            out += c;
            blank = false;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

void WKWebView::touchEndedWithoutScrolling(const UITouch& touch) {
    if (!page_ || !page_->document) return;
    // Done before the point is used, so the tap meets the same layout as the view's present width.
    renderForWidth();
    CGPoint p = touch.location(this);
    const CGPoint offset = contentOffset();
    // The second point is measured from the view's corner: with an offset of 500, a tap at 700 in
    // the page is at 200 in the view.
    page_->document->tap(p, {p.x - offset.x, p.y - offset.y});
}

// ---- layout and drawing ---------------------------------------------------------------------

void WKWebView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    if (!page_ || !page_->document) return;
    // restyle may leave a page without a document; renderForWidth tests for that itself.
    if (page_->dark != isDark()) restyle();
    renderForWidth();
}

void WKWebView::draw(CGContext& context, const CGRect& rect) {
    if (!page_ || !page_->document) return;
    // Tested here as well as in layoutSubviews, so that a draw with no layout pass before it still
    // has the right colours and width.
    if (page_->dark != isDark()) restyle();
    renderForWidth();
    cairo_t* cr = context.cairo();
    // The document is tested a second time because restyle may have replaced the page by one that
    // failed.
    if (!cr || !page_->document) return;
    cairo_save(cr);
    // Below a short page the page's colour goes on to the bottom of the view.
    if (page_->dark) {
        cairo_set_source_rgb(cr, 0x1c / 255.0, 0x1c / 255.0, 0x1e / 255.0);
    } else {
        cairo_set_source_rgb(cr, 1, 1, 1);
    }
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.width(), rect.height());
    cairo_fill(cr);
    page_->document->draw(cr, rect);
    cairo_restore(cr);
}

// ---- outside input --------------------------------------------------------------------------

NSError WKWebView::errorFor(const HttpResponse& response) {
    // The first match wins, so the order carries meaning. "Connection timed out" also contains
    // "connect" and has to be caught as a time-out before that test; "Maximum file size exceeded"
    // has to be caught before the one for "file".
    const std::string text = response.transportError.value_or("");
    if (contains(text, "larger than") || contains(text, "too large") || contains(text, "exceed")) {
        return urlError(NSURLErrorDataLengthExceedsMaximum,
                        "The page is too large to show: " + text);
    }
    if (contains(text, "cancelled")) return urlError(NSURLErrorCancelled, text);
    if (response.badAddress) return urlError(NSURLErrorUnsupportedURL, text);
    if (contains(text, "timed out") || contains(text, "timeout"))
        return urlError(NSURLErrorTimedOut, text);
    if (contains(text, "network is unreachable"))
        return urlError(NSURLErrorNotConnectedToInternet, text);
    if (contains(text, "resolve")) {
        // An unresolved name looks the same offline and for an unknown host, so the machine's
        // interfaces decide.
        return urlError(hasNetwork() ? NSURLErrorCannotFindHost : NSURLErrorNotConnectedToInternet,
                        text);
    }
    if (contains(text, "connect") || contains(text, "refused"))
        return urlError(NSURLErrorCannotConnectToHost, text);
    if (contains(text, "file")) return urlError(NSURLErrorFileDoesNotExist, text);
    return urlError(NSURLErrorUnknown, text.empty() ? "The page could not be loaded." : text);
}

// Scans the tags without a parser and gives the largest number of elements open at once:
// "<div><b>x</b><i>y</i></div>" gives 2.
int WKWebView::nestingDepth(const std::string& html) {
    // Names left out of the count for opening and closing alike. Otherwise "<p>a<p>b<p>c" would
    // count as 3 deep, though its paragraphs are siblings.
    static const char* const unnested[] = {
        // void elements
        "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param",
        "source", "track", "wbr", "keygen",
        // closed by the next of their kind, so an end tag is often left out
        "p", "li", "dt", "dd", "tr", "td", "th", "option", "optgroup", "thead", "tbody", "tfoot",
        "colgroup", "rb", "rt", "rp", "caption"};
    auto counts = [](const std::string& name) {
        for (const char* u : unnested) {
            if (name == u) return false;
        }
        return true;
    };
    int depth = 0, deepest = 0;
    const size_t n = html.size();
    size_t i = 0;
    while (i < n) {
        size_t lt = html.find('<', i);
        if (lt == std::string::npos || lt + 1 >= n) break;
        if (html.compare(lt, 4, "<!--") == 0) {
            size_t end = html.find("-->", lt + 4);
            i = end == std::string::npos ? n : end + 3;
            continue;
        }
        bool closing = html[lt + 1] == '/';
        size_t s = lt + (closing ? 2 : 1);
        size_t e = s;
        while (e < n && (std::isalnum(static_cast<unsigned char>(html[e])) || html[e] == '-')) ++e;
        if (e == s) {
            i = lt + 1;
            continue;
        }
        std::string name = lowered(html.substr(s, e - s));
        size_t gt = html.find('>', e);
        if (gt == std::string::npos) break;
        bool selfClosing = html[gt - 1] == '/';
        i = gt + 1;
        if (!counts(name)) continue;
        if (closing) {
            // Held at 0, so stray end tags cannot offset elements opened later: "</b></b><b>"
            // still gives 1.
            depth = std::max(0, depth - 1);
        } else if (!selfClosing) {
            deepest = std::max(deepest, ++depth);
            // Their content is text, whatever it looks like.
            if (name == "script" || name == "style" || name == "textarea" || name == "title") {
                // Goes to the end tag and not past it, so the next round reads it and lowers the
                // depth again. Without one, i is the size of the text and the loop ends.
                i = findEndTag(html, i, name);
            }
        }
    }
    return deepest;
}

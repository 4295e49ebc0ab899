/*
 * Wraps one litehtml document and the container it calls back into. read sets up the master style
 * sheet and the viewport and then parses; layOut must run before height, drawing, link boxes or
 * anchor positions mean anything, and may be repeated for a new width. Links and anchors are found
 * by walking the element tree on each call. A tap is replayed as mouse events, and a link hit that
 * way comes out through the container's handler.
 */
#include "HtmlEngineDocument.h"

#include <cmath>
#include <functional>

namespace {

// An inline element has no box of its own in litehtml: its words have. The union of those.
CGRect placementOf(const litehtml::element::ptr& el) {
    // Stays an empty rectangle when nothing under the element has a size, as for a link without
    // visible words.
    CGRect out;
    bool any = false;
    std::function<void(const litehtml::element::ptr&)> visit =
        [&](const litehtml::element::ptr& e) {
            auto p = e->get_placement();
            // Boxes without area are left out, since their position would stretch the union
            // towards a spot where nothing is drawn.
            if (p.width > 0 && p.height > 0) {
                CGRect r{double(p.x), double(p.y), double(p.width), double(p.height)};
                out = any ? out.unionWith(r) : r;
                any = true;
            }
            for (size_t i = 0; i < e->get_children_count(); ++i)
                visit(e->get_child(static_cast<int>(i)));
        };
    visit(el);
    return out;
}

void collectLinks(const litehtml::element::ptr& el, std::vector<HtmlLink>& out) {
    if (!el) return;
    const char* tag = el->get_tagName();
    if (tag && std::string(tag) == "a") {
        // An anchor without href is only a target, not a link; its children are still searched.
        if (const char* href = el->get_attr("href")) {
            litehtml::tstring text;
            el->get_text(text);
            out.push_back({href, text, placementOf(el)});
        }
    }
    for (size_t i = 0; i < el->get_children_count(); ++i)
        collectLinks(el->get_child(static_cast<int>(i)), out);
}

litehtml::element::ptr findAnchor(const litehtml::element::ptr& el, const std::string& fragment) {
    if (!el) return nullptr;
    const char* id = el->get_attr("id");
    const char* name = el->get_attr("name");
    // Depth first, so the first match in document order wins when an id occurs twice. A name
    // counts on any element, not just on an anchor.
    if ((id && fragment == id) || (name && fragment == name)) return el;
    for (size_t i = 0; i < el->get_children_count(); ++i) {
        if (auto hit = findAnchor(el->get_child(static_cast<int>(i)), fragment)) return hit;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<HtmlEngineDocument> HtmlEngineDocument::read(const HtmlEngine::Host& host,
                                                             const std::string& html,
                                                             const std::string& masterStyleSheet,
                                                             _PangoContext* measuring,
                                                             CGSize viewport) {
    auto page = std::make_unique<HtmlEngineDocument>(host, measuring);
    page->context_.load_master_stylesheet(masterStyleSheet.c_str());
    // Parsing already asks the container for the media features, so the viewport has to be known
    // before the document is created.
    page->container_.setViewport(viewport);
    page->document_ =
        litehtml::document::createFromUTF8(html.c_str(), &page->container_, &page->context_);
    if (!page->document_) return nullptr;
    return page;
}

HtmlEngineDocument::HtmlEngineDocument(const HtmlEngine::Host& host, _PangoContext* measuring)
    : container_(host, measuring) {}

HtmlEngineDocument::~HtmlEngineDocument() {
    // Destroying the document hands its fonts back through the container's delete_font, so the
    // container must still be alive here.
    document_.reset();
}

void HtmlEngineDocument::layOut(int width, CGSize viewport) {
    container_.setViewport(viewport);
    // A later layout may come with another viewport, so the media queries are evaluated again
    // before rendering. The first one can skip this, as read parsed with a viewport in place.
    if (laidOut_) document_->media_changed();
    document_->render(width);
    laidOut_ = true;
}

double HtmlEngineDocument::height() const {
    return document_->height();
}

void HtmlEngineDocument::draw(_cairo* cr, const CGRect& clip) {
    // litehtml wants whole pixels, so the box is widened to cover the clip. The extra 1 makes up
    // for flooring the origin: x 10.9 and width 20 end at 30.9, but 10 + 20 would stop at 30, and
    // 10 + 21 reaches 31.
    litehtml::position box(static_cast<int>(std::floor(clip.origin.x)),
                           static_cast<int>(std::floor(clip.origin.y)),
                           static_cast<int>(std::ceil(clip.width())) + 1,
                           static_cast<int>(std::ceil(clip.height())) + 1);
    document_->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &box);
}

std::string HtmlEngineDocument::text() const {
    litehtml::tstring raw;
    if (document_->root()) document_->root()->get_text(raw);
    return raw;
}

std::vector<HtmlLink> HtmlEngineDocument::links() const {
    std::vector<HtmlLink> out;
    collectLinks(document_->root(), out);
    return out;
}

std::optional<double> HtmlEngineDocument::anchorTop(const std::string& fragment) const {
    if (auto anchor = findAnchor(document_->root(), fragment)) return anchor->get_placement().y;
    return std::nullopt;
}

void HtmlEngineDocument::tap(CGPoint content, CGPoint client) {
    const int x = static_cast<int>(content.x), y = static_cast<int>(content.y);
    const int cx = static_cast<int>(client.x), cy = static_cast<int>(client.y);
    litehtml::position::vector redraw;
    auto document = document_;  // held: a click must not free it under litehtml
    // The order matters: moving over the point selects the element that the press and release then
    // act on. The release fires the link handler, so that runs before this method returns. Leaving
    // ends the hover state; the redraw boxes are collected but not used.
    document->on_mouse_over(x, y, cx, cy, redraw);
    document->on_lbutton_down(x, y, cx, cy, redraw);
    document->on_lbutton_up(x, y, cx, cy, redraw);
    document->on_mouse_leave(redraw);
}

void HtmlEngineDocument::setLinkHandler(std::function<void(const std::string& href)> handler) {
    container_.onLinkClicked = std::move(handler);
}

#pragma once
// A page as the web view shows it: read from its HTML, laid out for a width, drawn with Cairo.
// The web page module makes these with its HTML engine (HtmlEngine); without the module the web
// view makes a PlainTextDocument. Laid out on any one thread at a time; drawn on the main thread.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "coregraphics/CGGeometry.h"

struct _cairo;

struct HtmlLink {
    std::string href;  // as the page writes it
    std::string text;
    CGRect frame;  // in content coordinates
};

class HtmlDocument {
public:
    virtual ~HtmlDocument() = default;

    // Lays the page out for the width (points) and a viewport of that size, for media queries.
    virtual void layOut(int width, CGSize viewport) = 0;
    // The height of the page as last laid out.
    virtual double height() const = 0;
    // Draws the part of the page within clip; the context's origin is the page's top-left.
    virtual void draw(_cairo* cr, const CGRect& clip) = 0;

    // The page's <title> and <base href>, empty when it has none.
    virtual std::string title() const = 0;
    virtual std::string baseUrl() const = 0;
    // The page's text as the engine reads it, blanks as they are.
    virtual std::string text() const = 0;
    // The links of the page in document order, laid out for the last width.
    virtual std::vector<HtmlLink> links() const = 0;
    // Where the element with that id or name starts, if the page has it.
    virtual std::optional<double> anchorTop(const std::string& fragment) const = 0;
    // A tap at a point of the page (content coordinates; client: within the view). A link under
    // it is handed to the link handler, with its href as written.
    virtual void tap(CGPoint content, CGPoint client) = 0;
    virtual void setLinkHandler(std::function<void(const std::string& href)> handler) = 0;
};

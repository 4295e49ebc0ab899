#pragma once
// A page shown as its plain text, for a web view without its HTML engine (the web page module
// could not be loaded): the words of the HTML without its tags, scripts and styles, one paragraph
// for each block, wrapped to the view's width in the system font. No links, no styles.

#include <memory>
#include <string>

#include "webkit/HtmlDocument.h"

struct _PangoContext;
struct _PangoLayout;

class PlainTextDocument : public HtmlDocument {
public:
    // Measures with the Pango context given (a reference is taken; none: the text code's own).
    PlainTextDocument(const std::string& html, bool dark, _PangoContext* measuring);
    ~PlainTextDocument() override;
    PlainTextDocument(const PlainTextDocument&) = delete;
    PlainTextDocument& operator=(const PlainTextDocument&) = delete;

    // The text of the HTML, paragraphs apart by a blank line, and its <title>.
    static std::string textOf(const std::string& html, std::string* title = nullptr);

    void layOut(int width, CGSize viewport) override;
    double height() const override { return height_; }
    void draw(_cairo* cr, const CGRect& clip) override;
    std::string title() const override { return title_; }
    std::string baseUrl() const override { return {}; }
    std::string text() const override { return text_; }
    std::vector<HtmlLink> links() const override { return {}; }
    std::optional<double> anchorTop(const std::string&) const override { return std::nullopt; }
    void tap(CGPoint, CGPoint) override {}
    void setLinkHandler(std::function<void(const std::string&)>) override {}

private:
    _PangoLayout* makeLayout(_PangoContext* context) const;

    std::string text_, title_;
    bool dark_ = false;
    int width_ = 0;
    double height_ = 0;
    _PangoContext* measuring_ = nullptr;
    _PangoLayout* drawn_ = nullptr;  // on the text code's context, for the width laid out
    int drawnWidth_ = -1;
};

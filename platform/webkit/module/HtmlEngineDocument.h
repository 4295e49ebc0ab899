#pragma once
// A page read and laid out by litehtml, for the web page module: the HtmlDocument the web view
// gets from HtmlEngine::read.

#include <litehtml/litehtml.h>

#include <memory>
#include <string>

#include "HtmlPageContainer.h"
#include "webkit/HtmlDocument.h"
#include "webkit/HtmlEngine.h"

class HtmlEngineDocument : public HtmlDocument {
public:
    // Null when litehtml cannot read the HTML.
    static std::unique_ptr<HtmlEngineDocument> read(const HtmlEngine::Host& host,
                                                    const std::string& html,
                                                    const std::string& masterStyleSheet,
                                                    struct _PangoContext* measuring,
                                                    CGSize viewport);
    HtmlEngineDocument(const HtmlEngine::Host& host, struct _PangoContext* measuring);
    ~HtmlEngineDocument() override;

    void layOut(int width, CGSize viewport) override;
    double height() const override;
    void draw(_cairo* cr, const CGRect& clip) override;
    std::string title() const override { return container_.caption(); }
    std::string baseUrl() const override { return container_.baseUrl(); }
    std::string text() const override;
    std::vector<HtmlLink> links() const override;
    std::optional<double> anchorTop(const std::string& fragment) const override;
    void tap(CGPoint content, CGPoint client) override;
    void setLinkHandler(std::function<void(const std::string& href)> handler) override;

private:
    // In this order so the document goes first: it calls back into the container.
    HtmlPageContainer container_;
    litehtml::context context_;
    std::shared_ptr<litehtml::document> document_;
    bool laidOut_ = false;
};

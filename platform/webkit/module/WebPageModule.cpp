// The web page module: litehtml (and the HTML parser under it), reached through the table in
// HtmlEngine.h.

#include <litehtml/url.h>

#include "HtmlEngineDocument.h"
#include "webkit/HtmlEngine.h"

namespace {

std::unique_ptr<HtmlDocument> readPage(const HtmlEngine::Host& host, const std::string& html,
                                       const std::string& masterStyleSheet,
                                       _PangoContext* measuring, CGSize viewport) {
    return HtmlEngineDocument::read(host, html, masterStyleSheet, measuring, viewport);
}

std::string resolveLink(const std::string& base, const std::string& href) {
    return litehtml::resolve(litehtml::url(base), litehtml::url(href)).string();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* velmoras_web_module(
    uint32_t version) {
    if (version != HtmlEngine::version) return nullptr;
    static const HtmlEngine table{readPage, resolveLink};
    return &table;
}

#pragma once
// The HTML engine behind the web view, from the web page module (libvelmoras-web.so), so that the
// engine and its HTML parser are loaded by the first page rather than at start-up. Without the
// module a page shows as its plain text (PlainTextDocument).

#include <cstdint>
#include <memory>
#include <string>

#include "coregraphics/CGGeometry.h"
#include "foundation/LoadableModule.h"
#include "webkit/HtmlDocument.h"

struct _PangoContext;
struct _PangoFontDescription;

struct HtmlEngine {
    static constexpr uint32_t version = 1;
    static constexpr const char* entryName = "velmoras_web_module";
    static constexpr const char* fileName = "libvelmoras-web.so";
    // The console line when it cannot be had: "<purpose> could not be loaded (…): <fallback>."
    static constexpr const char* purpose = "The web page module";
    static constexpr const char* fallback = "web pages show as plain text";

    // What the engine asks of the program's text code; the functions outlive every document.
    struct Host {
        // The text code's own context, for drawing on the main thread and for measuring when a
        // document is read without a context of its own.
        _PangoContext* (*drawingContext)();
        // The bundle's face for a CSS family list ("Georgia, serif"), size and weight (100-900);
        // the caller frees it.
        _PangoFontDescription* (*describeFont)(const std::string& families, int size, int weight);
    };

    // Reads the HTML with the master style sheet, measuring with the context given (a reference
    // is taken; none: the host's drawing context); null when the HTML cannot be read. Not laid
    // out yet.
    std::unique_ptr<HtmlDocument> (*read)(const Host& host, const std::string& html,
                                          const std::string& masterStyleSheet,
                                          _PangoContext* measuring, CGSize viewport);
    // The address of a link written href on a page at base.
    std::string (*resolve)(const std::string& base, const std::string& href);

    // The module's table, loaded on first use; null when the module cannot be had.
    static const HtmlEngine* loaded() { return loadedTable<HtmlEngine>(); }
    static LoadableModule& module() { return moduleOf<HtmlEngine>(); }
};

#pragma once
// The fonts of the bundle, for the text code only (not for game code): every font file in the
// bundle's fonts/ folder is given to a fontconfig configuration of our own, made the current
// one before any Pango font map exists, so text never depends on the fonts of the machine. The
// alias table and the symbol table come from the same folder.
//
//   aliases.json  {"SFProRounded-Bold": {"file": "Comfortaa-Bold.ttf", "weight": 700}, ...}
//   symbols.json  {"file": "fontawesome-webfont.ttf", "map": {"U+100307": "U+F013", ...}}
//
// An alias whose file is not in the bundle draws with the ".SystemFont-Regular" face (the bundle's
// sans font), and says so once on the console; the build refuses to make a bundle without the
// fonts of resources/fonts/system-fonts.txt, so that only happens to a bundle changed by hand.
//
// The library follows the main bundle: pointing the bundle elsewhere loads that bundle's fonts.

#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _PangoContext;
struct _PangoFontMap;

struct FontFace {
    std::string family;  // as fontconfig knows it
    int weight = 400;    // 100...900, of the file itself
    std::string file;    // full path
};

struct FontAlias {
    std::string face;  // PostScript name of the face it maps to
    int weight = 400;  // the weight the alias stands for
};

class FontLibrary {
public:
    static FontLibrary& shared();

    // Starts reading the main bundle's font files on a thread of their own, so that the first
    // text finds them read; the library is made current on the main thread, at the first use.
    void prepareInBackground();

    // A face by PostScript name, or by alias (the alias's weight in aliasWeight).
    const FontFace* find(const std::string& name, int* aliasWeight = nullptr);
    // The family that draws the private-use symbols, and the glyph a code point draws with.
    const std::string& symbolFamily();
    std::optional<char32_t> symbolGlyph(char32_t codePoint);
    // Problems met while loading (unreadable files, bad tables), for the console and tests.
    const std::vector<std::string>& problems();

    // One Pango context for measuring and drawing: no hinting of metrics, so text lays out the
    // same at every scale.
    _PangoContext* context();
    _PangoFontMap* fontMap();
    // A context like context() on a font map of its own, for work on another thread (Pango's font
    // maps are not shared between threads). Made on the main thread; the caller unrefs it.
    _PangoContext* privateContext();

private:
    struct Scan;
    static Scan scan(const std::string& bundlePath);
    static _PangoContext* contextOn(_PangoFontMap* map);
    void ensureLoaded();
    void load(const std::string& bundlePath);

    std::future<std::shared_ptr<Scan>> pending_;  // a reading under way, of pendingFor_
    std::string pendingFor_;

    std::string loadedFor_;
    bool loaded_ = false;
    std::map<std::string, FontFace> faces_;  // PostScript name -> face
    std::map<std::string, FontAlias> aliases_;
    std::map<char32_t, char32_t> symbols_;
    std::string symbolFamily_;
    std::vector<std::string> problems_;
    _PangoFontMap* fontMap_ = nullptr;
    _PangoContext* context_ = nullptr;
    void* config_ = nullptr;  // FcConfig
};

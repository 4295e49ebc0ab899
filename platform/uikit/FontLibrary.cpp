/*
 * Reads a bundle's fonts folder into a Scan, which touches nothing of Pango and so may run on any
 * thread, then installs it in load(): tables moved in, fontconfig configuration made current,
 * Pango font map and context built anew. The accessors call ensureLoaded() first, so the first
 * use, or the first after the main bundle changed, pays for the loading. prepareInBackground()
 * only starts the scan early; load() takes its result when it is for the right bundle and scans on
 * the spot otherwise.
 */
#include "uikit/FontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONReader.h"

namespace fs = std::filesystem;

FontLibrary& FontLibrary::shared() {
    static FontLibrary library;
    return library;
}

// Compares the bundle path on each call, so a changed main bundle is noticed at the next use. A
// reload replaces the tables, the context and the font map, so pointers and references handed out
// earlier must not be kept across it.
void FontLibrary::ensureLoaded() {
    const std::string& bundle = Bundle::main().bundlePath();
    if (loaded_ && loadedFor_ == bundle) return;
    load(bundle);
}

namespace {

// The alias of the bundle's sans font, which stands in for a face that cannot be loaded.
constexpr const char* kSansAlias = ".SystemFont-Regular";

// A file that cannot be read gives no value and no problem, so a bundle may leave a table out.
// Broken JSON, or a top level that is not an object, is recorded; callers can use asMap() on the
// result without checking it.
std::optional<Any> readJSON(const std::string& path, std::vector<std::string>& problems) {
    std::string text;
    if (!FileSystem::readFile(path, text)) return std::nullopt;
    JSONReadError error;
    auto value = JSONReader::read(text, path, &error);
    if (!value) {
        problems.push_back(error.description());
        return std::nullopt;
    }
    if (!value->isMap()) {
        problems.push_back(path + ": not a JSON object");
        return std::nullopt;
    }
    return value;
}

// Reads hex digits with or without the "U+" prefix. "U+F013" loses its prefix and builds up as 15,
// 240, 3841, 61459, which is 0xF013.
std::optional<char32_t> parseCodePoint(const std::string& s) {
    std::string hex = s;
    if (hex.size() > 2 && (hex[0] == 'U' || hex[0] == 'u') && hex[1] == '+') hex = hex.substr(2);
    // At most six digits, so the value stays within 0xFFFFFF and cannot overflow below; what lies
    // beyond Unicode's last code point is refused after the loop.
    if (hex.empty() || hex.size() > 6) return std::nullopt;
    char32_t v = 0;
    for (char c : hex) {
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<char32_t>(d);
    }
    if (v > 0x10FFFF) return std::nullopt;
    return v;
}

// Bitmap faces (the colour emoji) come in fixed strikes; without this rule fontconfig hands them
// out at the strike's size instead of the size asked for. Fontconfig's usual configuration has
// the same rule; ours is empty apart from it.
const char* kScaleBitmapFaces = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <test name="pixelsizefixupfactor" compare="not_eq"><double>1.0</double></test>
    <edit name="matrix" mode="assign">
      <times>
        <name>matrix</name>
        <matrix>
          <name>pixelsizefixupfactor</name> <double>0</double>
          <double>0</double> <name>pixelsizefixupfactor</name>
        </matrix>
      </times>
    </edit>
    <edit name="size" mode="assign">
      <divide><name>size</name><name>pixelsizefixupfactor</name></divide>
    </edit>
  </match>
  <!-- DejaVu Sans has black outlines for some emoji; the colour emoji font must draw them. -->
  <match target="scan">
    <test name="family"><string>DejaVu Sans</string></test>
    <edit name="charset" mode="assign">
      <minus>
        <name>charset</name>
        <charset><range><int>0x1F000</int><int>0x1FAFF</int></range></charset>
      </minus>
    </edit>
  </match>
</fontconfig>
)";

// Fontconfig counts weights on its own scale, where regular is 80 and bold 200; these become 400
// and 700. The clamp also turns the negative answer for an unconvertible weight into 100.
int openTypeWeight(int fcWeight) {
    int w = static_cast<int>(FcWeightToOpenTypeDouble(fcWeight));
    return std::clamp(w, 100, 1000);
}

}  // namespace

// What a bundle's fonts folder holds, read on any thread: fontconfig's configuration of those
// files (not yet current) and the tables. Nothing of Pango.
struct FontLibrary::Scan {
    std::string bundlePath;
    // Owned by the Scan until load() takes it over and sets this to null.
    FcConfig* config = nullptr;
    std::map<std::string, FontFace> faces;
    std::map<std::string, FontAlias> aliases;
    std::map<char32_t, char32_t> symbols;
    std::string symbolFamily;
    std::vector<std::string> problems;

    Scan() = default;
    // The new object starts with a null config and swaps with the source, so just one of the two
    // destroys the configuration. In an assignment the source leaves with the old configuration
    // and destroys that.
    Scan(Scan&& other) noexcept { *this = std::move(other); }
    Scan& operator=(Scan&& other) noexcept {
        std::swap(bundlePath, other.bundlePath);
        std::swap(config, other.config);
        std::swap(faces, other.faces);
        std::swap(aliases, other.aliases);
        std::swap(symbols, other.symbols);
        std::swap(symbolFamily, other.symbolFamily);
        std::swap(problems, other.problems);
        return *this;
    }
    ~Scan() {
        if (config) FcConfigDestroy(config);
    }
};

FontLibrary::Scan FontLibrary::scan(const std::string& bundlePath) {
    Scan out;
    out.bundlePath = bundlePath;
    // A configuration of our own with the bundle's files only.
    FcConfig* config = FcConfigCreate();
    // Stored at once, so the destructor frees it if a later step throws.
    out.config = config;
    // Built (empty) before the files go in, so making it current later does not rebuild it.
    FcConfigBuildFonts(config);
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kScaleBitmapFaces),
                                        FcTrue))
        out.problems.push_back("the rule that scales bitmap faces did not load");
    std::map<std::string, std::string> byFile;  // file name -> PostScript name
    fs::path dir = fs::path(bundlePath) / "fonts";
    std::error_code ec;
    std::vector<fs::path> files;
    // The error code keeps a missing folder from throwing; the list stays empty and is reported
    // further down.
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        auto ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") files.push_back(it->path());
    }
    // Directory order is unspecified. Sorted, two files with the same PostScript name give the
    // same winner on each run: the later path replaces the earlier in the faces.
    std::sort(files.begin(), files.end());
    // Fontconfig reads each file once, into the configuration's set of application fonts; the
    // names and weights come from the patterns it made there (the first face of each file)
    // rather than from a second reading of the file.
    for (const auto& file : files)
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
    std::map<std::string, FcPattern*> firstFaces;  // path -> its face 0
    if (FcFontSet* added = FcConfigGetFonts(config, FcSetApplication)) {
        for (int i = 0; i < added->nfont; ++i) {
            FcChar8* path = nullptr;
            int index = -1;
            // A collection holds several faces, but only face 0 stands for its file, so the others
            // get no entry in the tables.
            if (FcPatternGetString(added->fonts[i], FC_FILE, 0, &path) != FcResultMatch ||
                FcPatternGetInteger(added->fonts[i], FC_INDEX, 0, &index) != FcResultMatch ||
                index != 0)
                continue;
            firstFaces.emplace(reinterpret_cast<const char*>(path), added->fonts[i]);
        }
    }
    for (const auto& file : files) {
        auto found = firstFaces.find(file.string());
        if (found == firstFaces.end()) {
            out.problems.push_back(file.string() + ": not a usable font file");
            continue;
        }
        FcPattern* pattern = found->second;
        FcChar8* family = nullptr;
        FcChar8* postscript = nullptr;
        // Stays regular when the pattern holds no plain integer weight.
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetString(pattern, FC_FAMILY, 0, &family);
        FcPatternGetString(pattern, FC_POSTSCRIPT_NAME, 0, &postscript);
        FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
        FontFace face{family ? reinterpret_cast<const char*>(family) : "", openTypeWeight(weight),
                      file.string()};
        // A font without a PostScript name goes by its file name without the extension.
        std::string name =
            postscript ? reinterpret_cast<const char*>(postscript) : file.stem().string();
        out.faces[name] = face;
        byFile[file.filename().string()] = name;
    }
    if (files.empty()) out.problems.push_back(dir.string() + ": no font files");
    if (auto table = readJSON((dir / "aliases.json").string(), out.problems)) {
        // Set aside until the loop has ended, because the sans alias they fall back on may not
        // have been read yet.
        std::vector<std::pair<std::string, std::string>> missing;  // alias, file
        for (const auto& [alias, entry] : *table->asMap()) {
            Any fileValue = entry["file"];
            const std::string* file = fileValue.asText();
            auto it = file ? byFile.find(*file) : byFile.end();
            if (it == byFile.end()) {
                missing.emplace_back(alias, file ? *file : std::string("(none)"));
                continue;
            }
            // The alias's own weight wins over the face's. Without one, an alias of a 700 face
            // gets 700; a written 1200 is cut to 1000.
            auto weight = entry["weight"].asInteger().value_or(out.faces[it->second].weight);
            out.aliases[alias] = {it->second,
                                  static_cast<int>(std::clamp<int64_t>(weight, 1, 1000))};
        }
        // A face that did not make it into the bundle draws with the bundle's sans font rather
        // than leaving the text without a font.
        std::string sans;
        if (auto system = out.aliases.find(kSansAlias); system != out.aliases.end())
            sans = system->second.face;
        for (const auto& [alias, file] : missing) {
            // With no sans face to fall back on, the alias is left out and find() returns null for
            // it, unless a face has that name.
            if (sans.empty() || alias == kSansAlias) {
                out.problems.push_back("font alias " + alias + ": its file " + file +
                                       " is not in the bundle");
                continue;
            }
            out.problems.push_back("font alias " + alias + ": its file " + file +
                                   " is not in the bundle; it draws with " +
                                   out.faces[sans].family);
            out.aliases[alias] = {sans, out.faces[sans].weight};
        }
    }
    if (auto table = readJSON((dir / "symbols.json").string(), out.problems)) {
        Any fileValue = (*table)["file"];
        const std::string* file = fileValue.asText();
        auto it = file ? byFile.find(*file) : byFile.end();
        if (it == byFile.end()) {
            out.problems.push_back("symbol table: its font is not in the bundle");
        } else {
            out.symbolFamily = out.faces[it->second].family;
            Any mapValue = (*table)["map"];
            if (const AnyMap* map = mapValue.asMap()) {
                for (const auto& [from, to] : *map) {
                    auto a = parseCodePoint(from);
                    // Both sides must be valid code points; a bad entry is reported and skipped
                    // while the rest of the map is kept.
                    auto b = to.asText() ? parseCodePoint(*to.asText()) : std::nullopt;
                    if (a && b)
                        out.symbols[*a] = *b;
                    else
                        out.problems.push_back("symbol table: bad entry " + from);
                }
            }
        }
    }
    return out;
}

void FontLibrary::prepareInBackground() {
    const std::string& bundle = Bundle::main().bundlePath();
    if ((loaded_ && loadedFor_ == bundle) || (pending_.valid() && pendingFor_ == bundle)) return;
    // Waits for the old scan to finish; dropping its result frees the configuration it made.
    if (pending_.valid()) pending_.get();  // another bundle's: dropped
    try {
        // The async policy forces a real thread and throws when none can be started. The lambda
        // holds its own copy of the path, so a change of bundle meanwhile does not reach it.
        pending_ = std::async(std::launch::async,
                              [bundle] { return std::make_shared<Scan>(scan(bundle)); });
        // Set only once the thread has started, so it names the bundle of a valid pending_.
        pendingFor_ = bundle;
    } catch (const std::system_error&) {
        // No thread to spare: the first text reads them instead.
    }
}

void FontLibrary::load(const std::string& bundlePath) {
    Scan found;
    if (pending_.valid()) {
        // Blocks until the scan is done and leaves pending_ empty, so a result is used at most
        // once. An exception from the scan comes out here, before any member has changed.
        auto prepared = pending_.get();
        found = pendingFor_ == bundlePath ? std::move(*prepared) : scan(bundlePath);
    } else {
        found = scan(bundlePath);
    }
    loaded_ = true;
    loadedFor_ = bundlePath;
    faces_ = std::move(found.faces);
    aliases_ = std::move(found.aliases);
    symbols_ = std::move(found.symbols);
    symbolFamily_ = std::move(found.symbolFamily);
    problems_ = std::move(found.problems);
    // Drops the library's own references only; a caller that took one of its own keeps its object
    // alive.
    if (context_) g_object_unref(context_);
    if (fontMap_) g_object_unref(fontMap_);
    context_ = nullptr;
    fontMap_ = nullptr;

    // The previous configuration (another bundle) stays referenced by the font maps made from it
    // until they are gone.
    FcConfigSetCurrent(found.config);
    if (config_) FcConfigDestroy(static_cast<FcConfig*>(config_));
    config_ = found.config;  // FcConfigSetCurrent took its own reference
    // Ownership has passed to config_; without this the Scan's destructor would destroy the
    // configuration in use.
    found.config = nullptr;
    for (const auto& p : problems_) Console::print("fonts: " + p);

    // Must come after the configuration is made current, since the map finds its fonts through the
    // current one.
    fontMap_ = pango_cairo_font_map_new();
    context_ = contextOn(fontMap_);
}

// Shared by context() and privateContext(), so both measure alike. The caller owns the returned
// context.
PangoContext* FontLibrary::contextOn(PangoFontMap* map) {
    PangoContext* context = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // Lets glyphs sit at fractions of a unit; rounding would make a line's width drift from scale
    // to scale.
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
}

// Loads first, so that the new map works with the bundle's configuration and not with one of the
// machine.
PangoContext* FontLibrary::privateContext() {
    ensureLoaded();
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = contextOn(map);
    g_object_unref(map);  // the context holds it
    return context;
}

// Aliases are looked up before faces, so an alias with the name of a face hides it. The result
// points into faces_ and is null for an unknown name, in which case aliasWeight is left untouched.
const FontFace* FontLibrary::find(const std::string& name, int* aliasWeight) {
    ensureLoaded();
    if (auto a = aliases_.find(name); a != aliases_.end()) {
        auto f = faces_.find(a->second.face);
        if (f == faces_.end()) return nullptr;
        if (aliasWeight) *aliasWeight = a->second.weight;
        return &f->second;
    }
    auto f = faces_.find(name);
    if (f == faces_.end()) return nullptr;
    if (aliasWeight) *aliasWeight = f->second.weight;
    return &f->second;
}

const std::string& FontLibrary::symbolFamily() {
    ensureLoaded();
    return symbolFamily_;
}

std::optional<char32_t> FontLibrary::symbolGlyph(char32_t codePoint) {
    ensureLoaded();
    auto it = symbols_.find(codePoint);
    if (it == symbols_.end()) return std::nullopt;
    return it->second;
}

const std::vector<std::string>& FontLibrary::problems() {
    ensureLoaded();
    return problems_;
}

PangoContext* FontLibrary::context() {
    ensureLoaded();
    return context_;
}

PangoFontMap* FontLibrary::fontMap() {
    ensureLoaded();
    return fontMap_;
}

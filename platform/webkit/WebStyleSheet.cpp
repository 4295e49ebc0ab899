/*
 * Builds the CSS text that a page is styled with before its own rules. The shared rules for
 * structure, spacing and type come first, and one of two colour blocks follows, picked by the dark
 * flag. Nothing is cached or shared: the pieces are constants and each call joins them into a new
 * string.
 */
#include "webkit/WebStyleSheet.h"

namespace {

// Lengths in em follow the element's own font size: an h1 is 1.6 * 16 = 25.6px, so its top margin
// of 0.4em is 10.24px. Elements set to display: none vanish together with their contents.
constexpr const char* kBlocks = R"css(
html, address, article, aside, blockquote, body, dd, details, div, dl, dt, fieldset,
figcaption, figure, footer, form, h1, h2, h3, h4, h5, h6, header, hr, main, menu, nav, ol,
p, pre, section, summary, ul { display: block; }
head, link, meta, script, style, title, template, noembed, noframes, iframe, object, embed,
area, base, param, datalist, dialog, img, svg, canvas, video, audio { display: none; }
li { display: list-item; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; } tbody { display: table-row-group; }
tfoot { display: table-footer-group; } tr { display: table-row; }
td, th { display: table-cell; padding: 2px 4px; vertical-align: top; }
th { font-weight: bold; text-align: left; }
caption { display: table-caption; text-align: center; }
br { display: block; }

html { font-family: sans-serif; font-size: 16px; line-height: 1.45; }
body { margin: 16px; }
h1 { font-size: 1.6em; font-weight: bold; margin: 0.4em 0 0.6em 0; line-height: 1.2; }
h2 { font-size: 1.25em; font-weight: bold; margin: 1.2em 0 0.4em 0; line-height: 1.25; }
h3 { font-size: 1.05em; font-weight: bold; margin: 1em 0 0.3em 0; }
h4, h5, h6 { font-weight: bold; margin: 1em 0 0.3em 0; }
p, blockquote, figure, dl, pre { margin: 0 0 0.8em 0; }
blockquote { margin-left: 24px; }
ul, ol, menu { margin: 0 0 0.8em 0; padding-left: 24px; }
ul, menu { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul { list-style-type: circle; }
li { margin: 0 0 0.3em 0; }
dd { margin-left: 24px; }
hr { border-top: 1px solid; margin: 1em 0; height: 0; }
b, strong, dt { font-weight: bold; }
i, em, cite, dfn, var { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.85em; }
sub, sup { font-size: 0.8em; }
code, kbd, samp, tt, pre { font-family: monospace; }
pre { white-space: pre; }
center { display: block; text-align: center; }
a { text-decoration: underline; }
)css";

// The colour on html is inherited by the text below it; only links and small text set their own.
// Keep the selectors the same as in kDark, or a rule takes effect in one appearance only.
constexpr const char* kLight = R"css(
html { background-color: #ffffff; color: #1c1c1e; }
a { color: #0a58ca; }
hr { border-color: #c7c7cc; }
small { color: #5c5c63; }
)css";

constexpr const char* kDark = R"css(
html { background-color: #1c1c1e; color: #f2f2f7; }
a { color: #6cb4ff; }
hr { border-color: #48484a; }
small { color: #aeaeb2; }
)css";

}  // namespace

std::string webDefaultStyleSheet(bool dark) {
    // The colours must come last: border-top: 1px solid resets the colour of the hr line, and at
    // equal specificity the later border-color wins.
    return std::string(kBlocks) + (dark ? kDark : kLight);
}

#pragma once
// The style every page starts from, below the page's own: which elements are blocks, the spacing
// of headings, paragraphs and lists, and the page's colours for light or dark appearance. Short
// on purpose: it covers the elements the game's pages use and keeps anything else readable.

#include <string>

std::string webDefaultStyleSheet(bool dark);

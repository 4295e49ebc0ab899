#pragma once
// Label text the support screens share: a bullet line whose lead-in is bold.

#include <string>

class UILabel;

// White text, the regular rounded face at 16 points over the whole text and the bold one over
// the first occurrence of `boldText`; as many lines as it needs, left aligned. A face the bundle
// lacks falls back to the system font of the same weight and size.
void setBoldLeadInText(UILabel& label, const std::string& text, const std::string& boldText);

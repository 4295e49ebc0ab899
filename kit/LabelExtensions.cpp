/*
 * Builds the attributed text for a line with a bold lead-in and sets it on a label.
 */
#include "kit/LabelExtensions.h"

#include "uikit/NSMutableAttributedString.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"

void setBoldLeadInText(UILabel& label, const std::string& text, const std::string& boldText) {
    auto regular = UIFont::named("SFProRounded-Regular", 16);
    if (!regular) regular = UIFont::systemFont(16);
    auto bold = UIFont::named("SFProRounded-Bold", 16);
    if (!bold) bold = UIFont::boldSystemFont(16);
    auto attributed = std::make_shared<NSMutableAttributedString>(
        text, NSAttributes{{NSAttributedString::Key::foregroundColor, UIColor::white()},
                           {NSAttributedString::Key::font, regular}});
    // Attributed strings count in UTF-16 units, so the range must too: an emoji before the lead-in
    // takes two or more. When the lead-in is not found, the whole text stays regular.
    if (auto range = rangeOfStringUtf16(text, boldText)) {
        attributed->addAttribute(NSAttributedString::Key::font, bold, *range);
    }
    label.setAttributedText(attributed);
    // Zero lifts the line limit.
    label.setNumberOfLines(0);
    label.setTextAlignment(NSTextAlignment::left);
}

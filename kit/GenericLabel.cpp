/*
 * Adds line spacing to a label by way of a paragraph style, and rescales its font on loading.
 */
#include "kit/GenericLabel.h"

#include "kit/ScreenFonts.h"
#include "uikit/NSMutableAttributedString.h"
#include "uikit/NSMutableParagraphStyle.h"
#include "uikit/PropertyValues.h"
#include "uikit/UIFont.h"

VM_REGISTER_CLASS(GenericLabel, UILabel) {
    // Lets an interface file set "space" as a number, through the same setter as code.
    c.property("space", &GenericLabel::setSpace, ValueKind::number);
}

void GenericLabel::setSpace(CGFloat space) {
    space_ = space;
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setLineSpacing(space_);
    // The paragraph style carries its own alignment, so the label's is copied in to keep it from
    // being lost.
    style->setAlignment(textAlignment());
    auto attributed = std::make_shared<NSMutableAttributedString>(text());
    // An empty text has no characters to style; the empty attributed text is still set.
    if (attributed->length() > 0)
        attributed->addAttribute(NSAttributedString::Key::paragraphStyle, Any(style),
                                 {0, attributed->length()});
    setAttributedText(attributed);
}

void GenericLabel::awakeFromNib() {
    setFont(adjustedFontForScreen(*font()));
}

#pragma once
// A view that shows text: plain text with the label's font, colour and alignment, or attributed
// text whose runs override them. Text sits centred vertically in the bounds; lines past
// numberOfLines (0: as many as fit) or the bounds are cut with the line-break mode.
//
// With adjustsFontSizeToFitWidth, plain text is drawn at the largest size, down to
// minimumScaleFactor of the font's, at which it fits the bounds without cutting a word; a
// label can so be given a large font and be sized by its constraints.
//
// Assigning plain text replaces any attributed text. Colours may be pattern colours: a pattern
// tiles from the label's origin, so a gradient sized to the label spans its height.

#include <memory>
#include <optional>
#include <string>

#include "uikit/NSAttributedString.h"
#include "uikit/NSParagraphStyle.h"
#include "uikit/UIView.h"

class UIFont;
class TextLayout;

class UILabel : public UIView {
public:
    VM_CLASS(UILabel, UIView)

    UILabel();
    explicit UILabel(const CGRect& frame);
    ~UILabel() override;

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    // The attributed text as assigned; for plain text, one made of the text with the label's
    // font, colour and alignment. Null when there is no text.
    std::shared_ptr<NSAttributedString> attributedText() const;
    // Null clears the text.
    void setAttributedText(const std::shared_ptr<NSAttributedString>& text);
    // Never null: assigning null gives the default (the system font at 17 points).
    std::shared_ptr<UIFont> font() const { return font_; }
    void setFont(const std::shared_ptr<UIFont>& font);
    // Never null: assigning null gives the default (black).
    std::shared_ptr<UIColor> textColor() const { return textColor_; }
    void setTextColor(const std::shared_ptr<UIColor>& color);
    NSTextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(NSLineBreakMode mode);
    // The width multi-line text wraps at for intrinsicContentSize(); 0: the current width.
    void setPreferredMaxLayoutWidth(CGFloat width);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    // 0 to 1; 0 means the font never shrinks (as on the platform), so give one with the flag.
    CGFloat minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(CGFloat factor);
    // The font the text is drawn with in bounds of this size: font(), or the shrunk one.
    std::shared_ptr<UIFont> fontFitting(const CGSize& size) const;

    // UIView
    // The text's size, rounded up to whole pixels; zero without text.
    CGSize intrinsicContentSize() const override;
    // The text's size when it may use the width of `size` (multi-line labels wrap at it).
    CGSize sizeThatFits(const CGSize& size) const override;
    void draw(CGContext& context, const CGRect& rect) override;
    // The bounds and the text, which may stand out of them.
    CGRect drawingBounds() const override;

private:
    void textChanged();
    // Where the laid-out text block goes; the layout is done for the current bounds.
    CGRect textRect() const;
    TextLayout& layout() const;
    CGSize measure(CGFloat width) const;
    bool fits(CGFloat pointSize, const CGSize& size) const;

    std::string text_;
    std::shared_ptr<NSAttributedString> attributedText_;  // null: plain text
    std::shared_ptr<UIFont> font_;
    std::shared_ptr<UIColor> textColor_;
    NSTextAlignment textAlignment_ = NSTextAlignment::natural;
    int numberOfLines_ = 1;
    NSLineBreakMode lineBreakMode_ = NSLineBreakMode::byTruncatingTail;
    CGFloat preferredMaxLayoutWidth_ = 0;
    bool adjustsFontSizeToFitWidth_ = false;
    CGFloat minimumScaleFactor_ = 0;
    mutable std::unique_ptr<TextLayout> layout_;  // made on first use after each change
    mutable std::shared_ptr<UIFont> layoutFont_;  // the font layout_ was made with
    mutable std::optional<CGSize> fittedFor_;     // the bounds fittedFont_ was found for
    mutable std::shared_ptr<UIFont> fittedFont_;
};

// By name ("left", "center", "right", "justified", "natural") or number, for loaders.
std::optional<NSTextAlignment> textAlignmentFromAny(const Any& value);

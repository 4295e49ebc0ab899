/*
 * Measures, places and draws a text through one cached TextLayout, shrinking the font to the
 * bounds when asked to. Setters drop the caches that their value affects; layout() builds the text
 * layout again when it is next needed, with the font that fontFitting() picks. Measuring and
 * drawing share that object and give it different limits, so each caller has to lay it out before
 * reading its size. The const methods fill these caches, so even reading a label changes its
 * state.
 */
#include "uikit/UILabel.h"

#include <algorithm>
#include <cmath>

#include "coregraphics/CGContext.h"
#include "uikit/NSMutableParagraphStyle.h"
#include "uikit/PropertyValues.h"
#include "uikit/TextLayout.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UIScreen.h"

namespace pv = PropertyValues;

std::optional<NSTextAlignment> textAlignmentFromAny(const Any& value) {
    return pv::enumeration<NSTextAlignment>(value, {{"left", NSTextAlignment::left},
                                                    {"center", NSTextAlignment::center},
                                                    {"right", NSTextAlignment::right},
                                                    {"justified", NSTextAlignment::justified},
                                                    {"natural", NSTextAlignment::natural}});
}

VM_REGISTER_CLASS(UILabel, UIView) {
    c.property("text", &UILabel::setText, ValueKind::textOrEmpty);
    c.property("font", &UILabel::setFont, ValueKind::font);
    c.property("textColor", &UILabel::setTextColor, ValueKind::color);
    c.property("textAlignment", &UILabel::setTextAlignment, textAlignmentFromAny);
    c.property("numberOfLines", &UILabel::setNumberOfLines, ValueKind::integer);
    c.property("lineBreakMode", &UILabel::setLineBreakMode,
               ValueKind::enumeration<NSLineBreakMode>(
                   {{"byWordWrapping", NSLineBreakMode::byWordWrapping},
                    {"byCharWrapping", NSLineBreakMode::byCharWrapping},
                    {"byClipping", NSLineBreakMode::byClipping},
                    {"byTruncatingHead", NSLineBreakMode::byTruncatingHead},
                    {"byTruncatingTail", NSLineBreakMode::byTruncatingTail},
                    {"byTruncatingMiddle", NSLineBreakMode::byTruncatingMiddle}}));
    c.property("adjustsFontSizeToFitWidth", &UILabel::setAdjustsFontSizeToFitWidth,
               ValueKind::flag);
    c.property("minimumScaleFactor", &UILabel::setMinimumScaleFactor, ValueKind::number);
}

UILabel::UILabel() : font_(UIFont::systemFont(17)), textColor_(UIColor::black()) {
    setUserInteractionEnabled(false);
}

UILabel::UILabel(const CGRect& frame) : UILabel() {
    setFrame(frame);
}

UILabel::~UILabel() = default;

// For changes that can alter the text's size: both the layout and the fitted font are dropped, and
// the parent layout is told to ask again.
void UILabel::textChanged() {
    layout_.reset();
    fittedFor_.reset();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void UILabel::setText(const std::string& text) {
    text_ = text;
    attributedText_.reset();
    textChanged();
}

// For plain text this builds a new object on each call from the label's current properties, and
// gives null when the text is empty. Nothing is stored, so a later setFont() does not reach a
// string returned earlier.
std::shared_ptr<NSAttributedString> UILabel::attributedText() const {
    if (attributedText_) return attributedText_;
    if (text_.empty()) return nullptr;
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setAlignment(textAlignment_);
    style->setLineBreakMode(lineBreakMode_);
    return std::make_shared<NSAttributedString>(
        text_, NSAttributes{
                   {NSAttributedString::Key::font, font_},
                   {NSAttributedString::Key::foregroundColor, textColor_},
                   {NSAttributedString::Key::paragraphStyle, style},
               });
}

void UILabel::setAttributedText(const std::shared_ptr<NSAttributedString>& text) {
    attributedText_ = text;
    // text_ mirrors the attributed string, so the checks for empty text in measure() and draw()
    // serve both kinds.
    text_ = text ? text->string() : "";
    textChanged();
}

void UILabel::setFont(const std::shared_ptr<UIFont>& font) {
    font_ = font ? font : UIFont::systemFont(17);
    textChanged();
}

void UILabel::setTextColor(const std::shared_ptr<UIColor>& color) {
    textColor_ = color ? color : UIColor::black();
    // Colour does not change the size, so the fitted font and the intrinsic size stay valid; only
    // the layout, which holds the colour, is rebuilt.
    layout_.reset();
    setNeedsDisplay();
}

void UILabel::setTextAlignment(NSTextAlignment alignment) {
    textAlignment_ = alignment;
    layout_.reset();
    setNeedsDisplay();
}

void UILabel::setAdjustsFontSizeToFitWidth(bool adjusts) {
    adjustsFontSizeToFitWidth_ = adjusts;
    textChanged();
}

void UILabel::setMinimumScaleFactor(CGFloat factor) {
    // NaN and infinity become 0, which fontFitting() takes as no shrinking.
    minimumScaleFactor_ = std::isfinite(factor) ? std::clamp(factor, 0.0, 1.0) : 0.0;
    textChanged();
}

// Whole lines only, and no word wider than the bounds: a word is never split to fit.
bool UILabel::fits(CGFloat pointSize, const CGSize& size) const {
    TextStyle style{font_->withSize(pointSize), textColor_, textAlignment_,
                    NSLineBreakMode::byWordWrapping, 1};
    const CGFloat slack = 1e-6;
    auto oneLineWidth = [&](const std::string& text) {
        TextLayout l(NSAttributedString(text), style);
        l.layOut(0, 0);
        return l.size();
    };
    if (numberOfLines_ == 1) {
        CGSize s = oneLineWidth(text_);
        return s.width <= size.width + slack && s.height <= size.height + slack;
    }
    // The line limit is lifted for this trial, so the layout holds the whole text and its height
    // and line count can be compared with what is allowed.
    style.numberOfLines = 0;
    TextLayout l(NSAttributedString(text_), style);
    l.layOut(size.width, 0);
    if (l.size().height > size.height + slack) return false;
    if (numberOfLines_ > 0 && l.lineCount() > numberOfLines_) return false;
    size_t start = 0;
    while (start < text_.size()) {
        size_t end = text_.find_first_of(" \n", start);
        if (end == std::string::npos) end = text_.size();
        // Two separators in a row give an empty word, which is skipped.
        if (end > start &&
            oneLineWidth(text_.substr(start, end - start)).width > size.width + slack)
            return false;
        start = end + 1;
    }
    return true;
}

std::shared_ptr<UIFont> UILabel::fontFitting(const CGSize& size) const {
    // Attributed text is not shrunk, and bounds without area, as before the first layout, give the
    // full font.
    if (!adjustsFontSizeToFitWidth_ || minimumScaleFactor_ <= 0 || attributedText_ ||
        text_.empty() || size.width <= 0 || size.height <= 0) {
        return font_;
    }
    if (fittedFor_ && fittedFor_->width == size.width && fittedFor_->height == size.height) {
        return fittedFont_;
    }
    const CGFloat full = font_->pointSize();
    CGFloat chosen = full;
    if (!fits(full, size)) {
        // Sizes to half a point: finer steps are not visible and cost layouts.
        CGFloat lo = full * minimumScaleFactor_, hi = full;
        // hi is known not to fit, and lo moves up only to sizes that do. If none fits, lo stays at
        // the minimum. From 17 points with a factor of 0.5 the range is 8.5 to 17, and five
        // halvings bring it under half a point.
        for (int i = 0; i < 12 && hi - lo > 0.5; ++i) {
            CGFloat mid = (lo + hi) / 2;
            (fits(mid, size) ? lo : hi) = mid;
        }
        // Rounded down so that the result is not above lo: 12.75 becomes 12.5.
        chosen = std::floor(lo * 2) / 2;
    }
    fittedFor_ = size;
    fittedFont_ = chosen == full ? font_ : font_->withSize(chosen);
    return fittedFont_;
}

void UILabel::setNumberOfLines(int lines) {
    // A negative count becomes 0, which means no limit on the lines.
    numberOfLines_ = std::max(0, lines);
    textChanged();
}

void UILabel::setLineBreakMode(NSLineBreakMode mode) {
    lineBreakMode_ = mode;
    textChanged();
}

void UILabel::setPreferredMaxLayoutWidth(CGFloat width) {
    preferredMaxLayoutWidth_ = std::max(0.0, width);
    invalidateIntrinsicContentSize();
}

TextLayout& UILabel::layout() const {
    auto font = fontFitting(bounds().size);
    // A change of bounds can change the fitted font without any setter being called, so the font
    // is compared on each call. The reference returned is good only until the layout is next
    // reset.
    if (layout_ && layoutFont_ != font) layout_.reset();
    if (!layout_) {
        layoutFont_ = font;
        TextStyle style{font, textColor_, textAlignment_, lineBreakMode_, numberOfLines_};
        if (attributedText_) {
            layout_ = std::make_unique<TextLayout>(*attributedText_, style);
        } else {
            layout_ = std::make_unique<TextLayout>(NSAttributedString(text_), style);
        }
    }
    return *layout_;
}

namespace {
CGFloat ceilToPixels(CGFloat v) {
    CGFloat s = UIScreen::main()->scale();
    // Rounds up so the text is not cut by a fraction of a pixel: at scale 2, 10.2 becomes 10.5.
    // The small allowance keeps 10.5 from growing to 11 through a rounding error.
    return std::ceil(v * s - 1e-6) / s;
}
}  // namespace

CGSize UILabel::measure(CGFloat width) const {
    if (text_.empty()) return {0, 0};
    auto& l = layout();
    // A single line is measured without a width limit, so the result may be wider than the width
    // passed in.
    l.layOut(numberOfLines_ == 1 ? 0 : width, 0);
    CGSize s = l.size();
    return {ceilToPixels(s.width), ceilToPixels(s.height)};
}

CGSize UILabel::intrinsicContentSize() const {
    CGFloat width = preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : bounds().width();
    return measure(width);
}

CGSize UILabel::sizeThatFits(const CGSize& size) const {
    return measure(size.width);
}

CGRect UILabel::textRect() const {
    const CGRect b = bounds();
    auto& l = layout();
    l.layOut(b.width(), numberOfLines_ == 1 ? 0 : b.height());
    CGSize s = l.size();
    CGFloat x = b.origin.x;
    if (!l.alignsWithinWidth()) {
        // Pango had no width to align in: place the block.
        NSTextAlignment a = textAlignment_;
        // The paragraph style at the first character overrides the label's alignment, unless it is
        // natural.
        if (attributedText_ && attributedText_->length() > 0) {
            if (auto p = attributedText_->attribute(NSAttributedString::Key::paragraphStyle, 0)
                             .as<NSParagraphStyle>();
                p && p->alignment() != NSTextAlignment::natural)
                a = p->alignment();
        }
        // In bounds 100 wide, a block 30 wide starts at 35 when centred and at 70 when right
        // aligned; other alignments stay at the left edge.
        if (a == NSTextAlignment::center)
            x += (b.width() - s.width) / 2;
        else if (a == NSTextAlignment::right)
            x += b.width() - s.width;
    }
    // Text taller than the bounds gets a negative offset and stands out equally above and below:
    // 60 in 40 starts at -10. drawingBounds() takes that in.
    CGFloat y = b.origin.y + (b.height() - s.height) / 2;
    return {x, y, s.width, s.height};
}

void UILabel::draw(CGContext& context, const CGRect& rect) {
    (void)rect;
    if (text_.empty()) return;
    // textRect() has to come first: it lays the shared layout out for the bounds, where measure()
    // may have left it at another width.
    CGRect r = textRect();
    layout().draw(context, r.origin);
}

CGRect UILabel::drawingBounds() const {
    if (text_.empty()) return bounds();
    return bounds().unionWith(textRect());
}

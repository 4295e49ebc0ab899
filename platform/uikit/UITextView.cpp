/*
 * Keeps one string with a single font, colour and alignment and shows it as word-wrapped,
 * scrollable text. New text, from code or typing, passes through textChanged(), which asks for
 * layout and drawing; layoutSubviews() then measures the text to set the content height, and
 * draw() lays it out again to paint it, so both must use the same style and wrap width. Gaining
 * and losing first responder starts and ends keyboard input, and the delegate hears of it last.
 */
#include "uikit/UITextView.h"

#include <cmath>

#include "coregraphics/CGContext.h"
#include "uikit/InterfaceCast.h"
#include "uikit/PropertyValues.h"
#include "uikit/TextCaret.h"
#include "uikit/TextLayout.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"
#include "uikit/UITextField.h"

VM_REGISTER_CLASS(UITextView, UIScrollView) {
    c.property("text", &UITextView::setText, ValueKind::text);
    c.property("font", &UITextView::setFont, ValueKind::font);
    c.property("textColor", &UITextView::setTextColor, ValueKind::color);
    c.property("textAlignment", &UITextView::setTextAlignment, textAlignmentFromAny);
    c.property("editable", &UITextView::setEditable, ValueKind::flag);
    c.property("keyboardAppearance", &UITextView::setKeyboardAppearance, keyboardAppearanceFromAny);
    c.property("returnKeyType", &UITextView::setReturnKeyType, returnKeyTypeFromAny);
    c.property("delegate", interfaceSetter(&UITextView::setDelegate));
}

UITextView::UITextView() : font_(UIFont::systemFont(12)), textColor_(UIColor::black()) {
    setAlwaysBounceVertical(false);
}

UITextView::UITextView(const CGRect& frame) : UITextView() {
    setFrame(frame);
}

UITextView::~UITextView() = default;

void UITextView::textChanged() {
    setNeedsLayout();
    setNeedsDisplay();
}

// Text set from code is not reported to the delegate; textViewDidChange() comes only from
// insertText() and deleteBackward().
void UITextView::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    textChanged();
}

void UITextView::setFont(const std::shared_ptr<UIFont>& font) {
    font_ = font ? font : UIFont::systemFont(12);
    textChanged();
}

void UITextView::setTextColor(const std::shared_ptr<UIColor>& color) {
    textColor_ = color ? color : UIColor::black();
    setNeedsDisplay();
}

void UITextView::setTextAlignment(NSTextAlignment alignment) {
    textAlignment_ = alignment;
    setNeedsDisplay();
}

void UITextView::setTextContainerInset(const UIEdgeInsets& insets) {
    textContainerInset_ = insets;
    textChanged();
}

CGFloat UITextView::wrapWidth() const {
    // With side insets of 5, a width of 320 wraps at 310. A view narrower than its insets, say 8
    // wide, would give -2 and is raised to 1.
    return std::max(1.0, bounds().width() - textContainerInset_.left - textContainerInset_.right);
}

void UITextView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    TextLayout layout(NSAttributedString(text_),
                      {font_, textColor_, textAlignment_, NSLineBreakMode::byWordWrapping, 0});
    layout.layOut(wrapWidth(), 0);
    // Empty text still gets the height of one line, which leaves room for the caret.
    CGFloat textHeight = std::max(layout.size().height, font_->lineHeight());
    setContentSize({bounds().width(),
                    std::ceil(textHeight + textContainerInset_.top + textContainerInset_.bottom)});
}

void UITextView::draw(CGContext& context, const CGRect& rect) {
    (void)rect;
    CGPoint origin{textContainerInset_.left, textContainerInset_.top};
    if (!text_.empty()) {
        TextLayout layout(NSAttributedString(text_),
                          {font_, textColor_, textAlignment_, NSLineBreakMode::byWordWrapping, 0});
        layout.layOut(wrapWidth(), 0);
        CGFloat x = origin.x;
        // A layout that has not aligned its lines within the width is shifted as one block: at a
        // wrap width of 310, text 100 wide moves by 105 when centred and by 210 when
        // right-aligned.
        if (!layout.alignsWithinWidth()) {
            if (textAlignment_ == NSTextAlignment::center)
                x += (wrapWidth() - layout.size().width) / 2;
            if (textAlignment_ == NSTextAlignment::right) x += wrapWidth() - layout.size().width;
        }
        layout.draw(context, {x, origin.y});
    }
    // Outside the test for empty text, so an empty view shows its caret too.
    if (isFirstResponder()) {
        CGRect caret = caretRectAtEnd(text_, *font_, wrapWidth(), textAlignment_);
        context.setFillColor(tintColor()->cgColor());
        context.fill(caret.offsetBy(origin.x, origin.y));
    }
}

bool UITextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // The delegate may drop the last outside reference to this view, so one is held until the
    // method returns.
    auto keep = self<UITextView>();
    // Each path from here closes this call with either inputDidBegin() or inputDidNotBegin().
    UIKeyboard::inputWillBegin();
    if (!UIScrollView::becomeFirstResponder()) {
        UIKeyboard::inputDidNotBegin();
        return false;
    }
    UIKeyboard::inputDidBegin(*this);
    setNeedsDisplay();
    if (auto d = delegate()) d->textViewDidBeginEditing(*this);
    return true;
}

bool UITextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto keep = self<UITextView>();
    if (!UIScrollView::resignFirstResponder()) return false;
    UIKeyboard::inputDidEnd(*this);
    setNeedsDisplay();
    if (auto d = delegate()) d->textViewDidEndEditing(*this);
    return true;
}

void UITextView::didMoveToWindow() {
    // Leaving the window ends editing, so the keyboard does not stay tied to a view that is off
    // the screen.
    if (!window() && isFirstResponder()) resignFirstResponder();
}

void UITextView::touchEndedWithoutScrolling(const UITouch& touch) {
    (void)touch;
    if (editable_) becomeFirstResponder();
}

void UITextView::insertText(const std::string& text) {
    if (text.empty()) return;
    // Input goes at the end of the text, where the caret is drawn; there is no other insertion
    // point.
    text_ += text;
    textChanged();
    if (auto d = delegate()) d->textViewDidChange(*this);
}

void UITextView::deleteBackward() {
    if (!deleteLastCharacter(text_)) return;
    textChanged();
    if (auto d = delegate()) d->textViewDidChange(*this);
}

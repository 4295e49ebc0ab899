/*
 * Edits and draws one line of UTF-8 text, adding and removing characters at its end. A tap that
 * ends inside the field asks for first responder; if the delegate agrees, the keyboard, the
 * control events and the delegate are told in that order. Typed text changes text_, asks for a
 * redraw and a new intrinsic size, and sends editingChanged, while setText() changes it without an
 * event. Drawing and measuring both go through displayedText(), which puts bullets in place of
 * secure text, and the placeholder takes over when the text is empty.
 */
#include "uikit/UITextField.h"

#include <algorithm>

#include "coregraphics/CGContext.h"
#include "uikit/InterfaceCast.h"
#include "uikit/NSMutableAttributedString.h"
#include "uikit/PropertyValues.h"
#include "uikit/TextCaret.h"
#include "uikit/TextLayout.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"

namespace pv = PropertyValues;

namespace {
// The text's side margins, by border style.
CGFloat horizontalPadding(UITextBorderStyle style) {
    return style == UITextBorderStyle::none ? 0 : 7;
}

// The left edge for content of the given width. In a box from 7 to 93, content 40 wide starts at
// 30 when centred, at 53 when right-aligned and at 7 for the other alignments, natural included.
// Content wider than the box sticks out on both sides when centred and on the left when
// right-aligned.
CGFloat alignedX(NSTextAlignment a, const CGRect& box, CGFloat width) {
    if (a == NSTextAlignment::center) return box.minX() + (box.width() - width) / 2;
    if (a == NSTextAlignment::right) return box.maxX() - width;
    return box.minX();
}
}  // namespace

VM_REGISTER_CLASS(UITextField, UIControl) {
    c.property("text", &UITextField::setText, ValueKind::text);
    c.property("font", &UITextField::setFont, ValueKind::font);
    c.property("textColor", &UITextField::setTextColor, ValueKind::color);
    c.property("textAlignment", &UITextField::setTextAlignment, textAlignmentFromAny);
    c.property("placeholder", &UITextField::setPlaceholder, ValueKind::text);
    c.property("borderStyle", &UITextField::setBorderStyle,
               ValueKind::enumeration<UITextBorderStyle>(
                   {{"none", UITextBorderStyle::none},
                    {"line", UITextBorderStyle::line},
                    {"bezel", UITextBorderStyle::bezel},
                    {"roundedRect", UITextBorderStyle::roundedRect}}));
    c.property("secureTextEntry", &UITextField::setSecureTextEntry, ValueKind::flag);
    c.property("keyboardAppearance", &UITextField::setKeyboardAppearance,
               keyboardAppearanceFromAny);
    c.property("returnKeyType", &UITextField::setReturnKeyType, returnKeyTypeFromAny);
    c.property("delegate", interfaceSetter(&UITextField::setDelegate));
}

std::optional<UIKeyboardAppearance> keyboardAppearanceFromAny(const Any& value) {
    static const std::vector<std::pair<std::string, UIKeyboardAppearance>> names = {
        {"default", UIKeyboardAppearance::defaultAppearance},
        {"dark", UIKeyboardAppearance::dark},
        {"light", UIKeyboardAppearance::light},
    };
    return pv::enumeration(value, names);
}

std::optional<UIReturnKeyType> returnKeyTypeFromAny(const Any& value) {
    static const std::vector<std::pair<std::string, UIReturnKeyType>> names = {
        {"default", UIReturnKeyType::defaultKey},
        {"go", UIReturnKeyType::go},
        {"next", UIReturnKeyType::next},
        {"search", UIReturnKeyType::search},
        {"send", UIReturnKeyType::send},
        {"done", UIReturnKeyType::done},
        {"continue", UIReturnKeyType::continueKey},
    };
    return pv::enumeration(value, names);
}

bool deleteLastCharacter(std::string& text) {
    if (text.empty()) return false;
    // Steps back from the last byte over UTF-8 continuation bytes (top bits 10) to the byte that
    // starts the character. For "aé", bytes 61 C3 A9, i goes from 2 to 1 and the erase leaves "a".
    // The i > 0 test stops the walk at the start of malformed text.
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
    return true;
}

UITextField::UITextField() : font_(UIFont::systemFont(17)), textColor_(UIColor::black()) {
    if (auto a = appearance().keyboardAppearance) keyboardAppearance_ = *a;
}

UITextField::UITextField(const CGRect& frame) : UITextField() {
    setFrame(frame);
}

UITextField::~UITextField() = default;

// ---- text -----------------------------------------------------------------------------------

void UITextField::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void UITextField::setFont(const std::shared_ptr<UIFont>& font) {
    // Drawing and measuring dereference font_ without a check, so null is replaced here.
    font_ = font ? font : UIFont::systemFont(17);
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void UITextField::setTextColor(const std::shared_ptr<UIColor>& color) {
    textColor_ = color ? color : UIColor::black();
    setNeedsDisplay();
}

void UITextField::setTextAlignment(NSTextAlignment alignment) {
    textAlignment_ = alignment;
    setNeedsDisplay();
}

void UITextField::setBorderStyle(UITextBorderStyle style) {
    borderStyle_ = style;
    setNeedsDisplay();
}

void UITextField::setSecureTextEntry(bool secure) {
    secure_ = secure;
    setNeedsDisplay();
}

std::string UITextField::displayedText() const {
    if (!secure_) return text_;
    std::string dots;
    // Continuation bytes are passed over, so the three bytes of "aé" give two bullets.
    for (unsigned char c : text_)
        if ((c & 0xC0) != 0x80) dots += "\xE2\x80\xA2";  // one bullet per character
    return dots;
}

// ---- placeholder ----------------------------------------------------------------------------

std::shared_ptr<UIColor> UITextField::defaultPlaceholderColor() {
    static const auto color = std::make_shared<UIColor>(60 / 255.0, 60 / 255.0, 67 / 255.0, 0.3);
    return color;
}

std::optional<std::string> UITextField::placeholder() const {
    if (attributedPlaceholder_) return attributedPlaceholder_->string();
    return placeholder_;
}

void UITextField::setPlaceholder(const std::optional<std::string>& placeholder) {
    placeholder_ = placeholder;
    attributedPlaceholder_.reset();
    setNeedsDisplay();
}

std::shared_ptr<NSAttributedString> UITextField::attributedPlaceholder() const {
    if (attributedPlaceholder_) return attributedPlaceholder_;
    if (!placeholder_) return nullptr;
    // Built afresh on each call, so a plain placeholder follows a later change of the field's
    // font.
    return std::make_shared<NSAttributedString>(
        *placeholder_,
        NSAttributes{{NSAttributedString::Key::font, Any(font_)},
                     {NSAttributedString::Key::foregroundColor, Any(defaultPlaceholderColor())}});
}

void UITextField::setAttributedPlaceholder(const std::shared_ptr<NSAttributedString>& placeholder) {
    attributedPlaceholder_ = placeholder;
    // The plain copy is kept in step. Null clears both, so an earlier plain placeholder does not
    // show again.
    if (placeholder)
        placeholder_ = placeholder->string();
    else
        placeholder_.reset();
    setNeedsDisplay();
}

// ---- first responder ------------------------------------------------------------------------

bool UITextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // The delegate and the action handlers run in the middle of this method and may drop the last
    // outside reference to the field; this one keeps it alive to the end.
    auto keep = self<UITextField>();
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    // Once this is called, one of two calls must follow: inputDidNotBegin() if the base class
    // refuses, or inputDidBegin() if it accepts. The delegate is asked before it, so its refusal
    // leaves the keyboard untouched.
    UIKeyboard::inputWillBegin();
    if (!UIControl::becomeFirstResponder()) {
        UIKeyboard::inputDidNotBegin();
        return false;
    }
    UIKeyboard::inputDidBegin(*this);
    setNeedsDisplay();
    sendActions(UIControlEvents::editingDidBegin);
    // The delegate is fetched again, as it is held weakly and may have gone or been replaced since
    // the first question.
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    return true;
}

bool UITextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto keep = self<UITextField>();
    // If the base class refuses, neither the keyboard nor the delegate hears of an end.
    if (!UIControl::resignFirstResponder()) return false;
    UIKeyboard::inputDidEnd(*this);
    setNeedsDisplay();
    sendActions(UIControlEvents::editingDidEnd);
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    return true;
}

void UITextField::didMoveToWindow() {
    // A field taken off the screen stops editing, so the keyboard does not stay behind.
    if (!window() && isFirstResponder()) resignFirstResponder();
}

void UITextField::endTracking(const UITouch& touch, const UIEvent* event, bool inside) {
    UIControl::endTracking(touch, event, inside);
    if (inside) becomeFirstResponder();
}

// ---- typing ---------------------------------------------------------------------------------

void UITextField::insertText(const std::string& text) {
    auto keep = self<UITextField>();
    std::string oneLine;
    bool returned = false;
    for (char ch : text) {
        // The first line break ends the input and what follows it is dropped: "ab\ncd" appends
        // "ab", sends editingChanged once and then reports the return key. Text that starts with a
        // break reports the return key without editingChanged, and "\r\n" counts as one return.
        if (ch == '\n' || ch == '\r') {
            returned = true;
            break;
        }
        oneLine += ch;
    }
    if (!oneLine.empty()) {
        text_ += oneLine;
        setNeedsDisplay();
        invalidateIntrinsicContentSize();
        sendActions(UIControlEvents::editingChanged);
    }
    // Comes after the append, so the delegate sees the text typed before the break.
    if (returned) {
        if (auto d = delegate()) d->textFieldShouldReturn(*this);
        sendActions(UIControlEvents::editingDidEndOnExit);
    }
}

void UITextField::deleteBackward() {
    // With nothing to delete no editingChanged is sent.
    if (!deleteLastCharacter(text_)) return;
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
    sendActions(UIControlEvents::editingChanged);
}

// ---- drawing --------------------------------------------------------------------------------

CGRect UITextField::textRect() const {
    CGFloat pad = horizontalPadding(borderStyle_);
    return bounds().insetBy(pad, 0);
}

CGSize UITextField::intrinsicContentSize() const {
    TextStyle style{font_, textColor_, textAlignment_, NSLineBreakMode::byClipping, 1};
    // Secure text is measured as its bullets, since those are what is drawn.
    std::string shown = text_.empty() ? placeholder().value_or("") : displayedText();
    TextLayout layout(NSAttributedString(shown), style);
    layout.layOut(0, 0);
    CGFloat pad = horizontalPadding(borderStyle_);
    // The extra 2 points of width match the caret that draw() paints. With padding 7, text 50.2
    // wide gives 50.2 + 14 + 2 = 66.2, rounded up to 67. The font's line height is the least
    // height, so an empty field without a placeholder is still a line high.
    return {std::ceil(layout.size().width + 2 * pad + 2),
            std::ceil(std::max(layout.size().height, font_->lineHeight()) + 4)};
}

void UITextField::draw(CGContext& context, const CGRect& rect) {
    (void)rect;
    const CGRect b = bounds();
    if (borderStyle_ == UITextBorderStyle::roundedRect) {
        context.setFillColor(UIColor::white()->cgColor());
        context.beginPath();
        context.addRoundedRect(b, 5);
        context.fillPath();
        context.setStrokeColor(UIColor::white(0.8, 1)->cgColor());
        context.setLineWidth(1);
        context.beginPath();
        // A stroke lies half on each side of its path, so the inset of 0.5 keeps the 1 point line
        // inside the bounds.
        context.addRoundedRect(b.insetBy(0.5, 0.5), 5);
        context.strokePath();
    } else if (borderStyle_ == UITextBorderStyle::line ||
               borderStyle_ == UITextBorderStyle::bezel) {
        context.setStrokeColor(UIColor::black()->cgColor());
        context.setLineWidth(1);
        context.stroke(b.insetBy(0.5, 0.5));
    }

    const CGRect box = textRect();
    context.saveGState();
    // Long text is cut at the side margins instead of running over the border. The state saved
    // just before is restored at the end, which also lifts the clip.
    context.clip(box);
    std::shared_ptr<NSAttributedString> shown;
    std::string shownText = displayedText();
    if (!shownText.empty()) {
        shown = std::make_shared<NSAttributedString>(shownText);
    } else if (auto p = attributedPlaceholder(); p && p->length() > 0) {
        shown = p;
    }
    CGFloat textWidth = 0;
    CGFloat lineHeight = font_->lineHeight();
    CGFloat y = box.minY() + (box.height() - lineHeight) / 2;
    CGFloat x = box.minX();
    if (shown) {
        TextLayout layout(*shown,
                          {font_, textColor_, textAlignment_, NSLineBreakMode::byClipping, 1});
        layout.layOut(0, 0);
        textWidth = layout.size().width;
        y = box.minY() + (box.height() - layout.size().height) / 2;
        // This is the place for text that fits or is not being edited. The next step replaces it
        // while typing: in a box from 7 to 93, text 100 wide moves to x = 93 - 100 - 2 = -9 and
        // ends at 91, leaving 2 points for the caret.
        x = alignedX(textAlignment_, box, textWidth);
        // While typing, text longer than the field keeps its end, where typing happens, in view.
        if (isFirstResponder() && !shownText.empty() && textWidth + 2 > box.width())
            x = box.maxX() - textWidth - 2;
        layout.draw(context, {x, y});
    }
    if (isFirstResponder()) {
        // Without text the caret stands where the first character would go, whatever the width of
        // the placeholder: at the left edge, in the middle or at the right edge. With text it
        // follows x, so it moves along when long text is shifted.
        CGFloat caretX = shownText.empty()
                             ? alignedX(textAlignment_, box, 0)
                             : x + caretRectAtEnd(shownText, *font_, 0, textAlignment_).origin.x;
        context.setFillColor(tintColor()->cgColor());
        // A caret at the right edge would fall outside the clip. In a box that ends at 93, an
        // empty right-aligned field gives 93, and the limit moves the caret to 91.
        context.fill({std::min(caretX, box.maxX() - 2),
                      box.minY() + (box.height() - lineHeight) / 2, 2, lineHeight});
    }
    context.restoreGState();
}

#pragma once
// A one-line text input. A tap makes it first responder, which announces the simulated
// keyboard (see UIKeyboard.h); while it is first responder the application hands it typed text,
// Backspace and Return. It draws its text (or the placeholder when empty) in its font, colour
// and alignment, and a caret after the text while editing. The caret does not blink: a still
// screen draws nothing.
//
// Sections: appearance proxy · text · placeholder · keyboard · delegate · overrides · fields.

#include <memory>
#include <optional>
#include <string>

#include "uikit/NSParagraphStyle.h"
#include "uikit/UIAppearance.h"
#include "uikit/UIControl.h"
#include "uikit/UIKeyboard.h"

class NSAttributedString;
class UIColor;
class UIFont;
class UITextField;

enum class UITextBorderStyle : int { none = 0, line = 1, bezel = 2, roundedRect = 3 };

// The values every text field made afterwards starts with.
struct UITextFieldAppearance {
    std::optional<UIKeyboardAppearance> keyboardAppearance;
};

class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(UITextField& textField) {
        return (void)textField, true;
    }
    virtual void textFieldDidBeginEditing(UITextField& textField) { (void)textField; }
    virtual void textFieldDidEndEditing(UITextField& textField) { (void)textField; }
    virtual bool textFieldShouldReturn(UITextField& textField) { return (void)textField, true; }
};

class UITextField : public UIControl, public UIKeyInput {
public:
    VM_CLASS(UITextField, UIControl)

    UITextField();
    explicit UITextField(const CGRect& frame);
    ~UITextField() override;

    static UITextFieldAppearance& appearance() {
        return UIAppearance<UITextFieldAppearance>::proxy();
    }

    // ---- text -------------------------------------------------------------------------------
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    // Never null: assigning null gives the default (the system font at 17 points).
    std::shared_ptr<UIFont> font() const { return font_; }
    void setFont(const std::shared_ptr<UIFont>& font);
    // Never null: assigning null gives the default (black).
    std::shared_ptr<UIColor> textColor() const { return textColor_; }
    void setTextColor(const std::shared_ptr<UIColor>& color);
    NSTextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    UITextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(UITextBorderStyle style);
    void setSecureTextEntry(bool secure);

    // ---- placeholder ------------------------------------------------------------------------
    // The plain placeholder; setting it replaces an attributed one with the default styling
    // (the field's font, a light grey).
    std::optional<std::string> placeholder() const;
    void setPlaceholder(const std::optional<std::string>& placeholder);
    // Null without a placeholder; for a plain one, its text with the default styling.
    std::shared_ptr<NSAttributedString> attributedPlaceholder() const;
    void setAttributedPlaceholder(const std::shared_ptr<NSAttributedString>& placeholder);
    static std::shared_ptr<UIColor> defaultPlaceholderColor();

    // ---- keyboard (kept for the keyboard the platform would show) ---------------------------
    UIKeyboardAppearance keyboardAppearance() const { return keyboardAppearance_; }
    void setKeyboardAppearance(UIKeyboardAppearance appearance) {
        keyboardAppearance_ = appearance;
    }
    UIReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(UIReturnKeyType type) { returnKeyType_ = type; }

    // ---- delegate (held weakly) -------------------------------------------------------------
    std::shared_ptr<UITextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITextFieldDelegate>& delegate) { delegate_ = delegate; }

    // ---- UIResponder ------------------------------------------------------------------------
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // ---- UIKeyInput -------------------------------------------------------------------------
    bool hasText() const override { return !text_.empty(); }
    // A line break is the return key: it asks the delegate and reports editingDidEndOnExit.
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    // ---- UIView -----------------------------------------------------------------------------
    CGSize intrinsicContentSize() const override;
    void draw(CGContext& context, const CGRect& rect) override;
    void didMoveToWindow() override;

    // Where the text is drawn, in the field's coordinates.
    CGRect textRect() const;

protected:
    void endTracking(const UITouch& touch, const UIEvent* event, bool inside) override;

private:
    std::string displayedText() const;

    std::string text_;
    std::shared_ptr<UIFont> font_;
    std::shared_ptr<UIColor> textColor_;
    NSTextAlignment textAlignment_ = NSTextAlignment::natural;
    UITextBorderStyle borderStyle_ = UITextBorderStyle::none;
    bool secure_ = false;
    std::optional<std::string> placeholder_;
    std::shared_ptr<NSAttributedString> attributedPlaceholder_;  // null: plain or none
    UIKeyboardAppearance keyboardAppearance_ = UIKeyboardAppearance::defaultAppearance;
    UIReturnKeyType returnKeyType_ = UIReturnKeyType::defaultKey;
    std::weak_ptr<UITextFieldDelegate> delegate_;
};

// Shared by the text inputs: the enumeration values interface files give by name.
std::optional<UIKeyboardAppearance> keyboardAppearanceFromAny(const Any& value);
std::optional<UIReturnKeyType> returnKeyTypeFromAny(const Any& value);
// Removes the last character (code point) of UTF-8 text; false when it was empty.
bool deleteLastCharacter(std::string& text);

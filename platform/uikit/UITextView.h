#pragma once
// A multi-line text input (and, when not editable, a scrollable block of text). The text wraps
// at the view's width less the container insets and scrolls when it is taller than the view.
// Editing works as in UITextField: a tap makes it first responder and announces the simulated
// keyboard; typed text, Backspace and Return (a line break) arrive from the application. A caret
// after the text shows while editing.

#include <memory>
#include <string>

#include "uikit/NSParagraphStyle.h"
#include "uikit/UIKeyboard.h"
#include "uikit/UIScrollView.h"

class UIColor;
class UIFont;
class UITextView;

class UITextViewDelegate {
public:
    virtual ~UITextViewDelegate() = default;
    virtual void textViewDidBeginEditing(UITextView& textView) { (void)textView; }
    virtual void textViewDidEndEditing(UITextView& textView) { (void)textView; }
    virtual void textViewDidChange(UITextView& textView) { (void)textView; }
};

class UITextView : public UIScrollView, public UIKeyInput {
public:
    VM_CLASS(UITextView, UIScrollView)

    UITextView();
    explicit UITextView(const CGRect& frame);
    ~UITextView() override;

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    // Never null: assigning null gives the default (the system font at 12 points).
    std::shared_ptr<UIFont> font() const { return font_; }
    void setFont(const std::shared_ptr<UIFont>& font);
    // Never null: assigning null gives the default (black).
    std::shared_ptr<UIColor> textColor() const { return textColor_; }
    void setTextColor(const std::shared_ptr<UIColor>& color);
    NSTextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    void setEditable(bool editable) { editable_ = editable; }
    // Space between the view's edges and the text (the platform's 8 above and below, 5 at the
    // sides standing in for its line-fragment padding).
    void setTextContainerInset(const UIEdgeInsets& insets);

    UIKeyboardAppearance keyboardAppearance() const { return keyboardAppearance_; }
    void setKeyboardAppearance(UIKeyboardAppearance appearance) {
        keyboardAppearance_ = appearance;
    }
    UIReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(UIReturnKeyType type) { returnKeyType_ = type; }

    // Held weakly.
    std::shared_ptr<UITextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITextViewDelegate>& delegate) { delegate_ = delegate; }

    // ---- UIResponder ------------------------------------------------------------------------
    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // ---- UIKeyInput -------------------------------------------------------------------------
    bool hasText() const override { return !text_.empty(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    // ---- UIView -----------------------------------------------------------------------------
    void layoutSubviews() override;
    void draw(CGContext& context, const CGRect& rect) override;
    void didMoveToWindow() override;

protected:
    void touchEndedWithoutScrolling(const UITouch& touch) override;

private:
    void textChanged();
    CGFloat wrapWidth() const;

    std::string text_;
    std::shared_ptr<UIFont> font_;
    std::shared_ptr<UIColor> textColor_;
    NSTextAlignment textAlignment_ = NSTextAlignment::natural;
    bool editable_ = true;
    UIEdgeInsets textContainerInset_{8, 5, 8, 5};
    UIKeyboardAppearance keyboardAppearance_ = UIKeyboardAppearance::defaultAppearance;
    UIReturnKeyType returnKeyType_ = UIReturnKeyType::defaultKey;
    std::weak_ptr<UITextViewDelegate> delegate_;
};

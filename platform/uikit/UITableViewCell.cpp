/*
 * Draws a table row as two stacked views, a grey selection background at the back and the content
 * view in front of it, whichever of them joins the cell first. The content view is made with the
 * cell but attached later, by contentView() or by the first layout. Changes of selection,
 * highlight and style store their value and leave it to updateSelectionBackground() to add or
 * remove the grey view.
 */
#include "uikit/UITableViewCell.h"

#include "uikit/PropertyValues.h"
#include "uikit/UIColor.h"
#include "uikit/UILabel.h"

VM_REGISTER_CLASS(UITableViewCell, UIView) {
    c.property("selectionStyle", &UITableViewCell::setSelectionStyle,
               ValueKind::enumeration<UITableViewCellSelectionStyle>(
                   {{"none", UITableViewCellSelectionStyle::none},
                    {"blue", UITableViewCellSelectionStyle::blue},
                    {"gray", UITableViewCellSelectionStyle::gray},
                    {"default", UITableViewCellSelectionStyle::defaultStyle}}));
    c.property("reuseIdentifier", &UITableViewCell::setReuseIdentifier, ValueKind::text);
}

UITableViewCell::UITableViewCell() : contentView_(std::make_shared<UIView>()) {
    setBackgroundColor(UIColor::white());
    setFrame({0, 0, 320, 44});
    contentView_->setFrame(bounds());
}

UITableViewCell::UITableViewCell(const std::string& reuseIdentifier) : UITableViewCell() {
    reuseIdentifier_ = reuseIdentifier;
}

UITableViewCell::~UITableViewCell() = default;

// The content view joins the cell once the cell is owned (a constructor cannot hand out a
// reference to the object it makes).
void UITableViewCell::attachContentView() {
    // weak_from_this() is expired while the constructor runs, so nothing is inserted then and a
    // later call does it. Once the view is attached, further calls return here.
    if (contentView_->superview().get() == this || weak_from_this().expired()) return;
    // Index 1 keeps the content above a background that got in first at index 0; with no
    // background attached the content goes to 0.
    insertSubview(contentView_,
                  selectedBackground_ && selectedBackground_->superview().get() == this ? 1 : 0);
}

std::shared_ptr<UIView> UITableViewCell::contentView() {
    attachContentView();
    return contentView_;
}

std::shared_ptr<UILabel> UITableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<UILabel>();
        contentView()->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

void UITableViewCell::layoutSubviews() {
    attachContentView();
    UIView::layoutSubviews();
    contentView_->setFrame(bounds());
    if (selectedBackground_) selectedBackground_->setFrame(bounds());
    // A cell 320 points wide gives the label x 16 and width 288.
    if (textLabel_) textLabel_->setFrame(bounds().insetBy(16, 0));
}

void UITableViewCell::setSelected(bool selected, bool animated) {
    (void)animated;
    if (selected == selected_) return;
    selected_ = selected;
    updateSelectionBackground();
}

void UITableViewCell::setHighlighted(bool highlighted, bool animated) {
    (void)animated;
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    updateSelectionBackground();
}

void UITableViewCell::setSelectionStyle(UITableViewCellSelectionStyle style) {
    selectionStyle_ = style;
    updateSelectionBackground();
}

void UITableViewCell::updateSelectionBackground() {
    // Either flag is enough, so a cell that is both selected and highlighted keeps its background
    // when the highlight ends. The styles other than none look the same.
    bool shows =
        (selected_ || highlighted_) && selectionStyle_ != UITableViewCellSelectionStyle::none;
    if (shows && !selectedBackground_) {
        selectedBackground_ = std::make_shared<UIView>(bounds());
        selectedBackground_->setBackgroundColor(
            std::make_shared<UIColor>(209 / 255.0, 209 / 255.0, 214 / 255.0, 1));
        selectedBackground_->setUserInteractionEnabled(false);
    }
    if (!selectedBackground_) return;
    if (shows && selectedBackground_->superview().get() != this) {
        insertSubview(selectedBackground_, 0);
        selectedBackground_->setFrame(bounds());
    } else if (!shows) {
        // The view is kept for the next selection and just taken out of the cell.
        selectedBackground_->removeFromSuperview();
    }
}

/*
 * Keeps a cell's content view filling its bounds, and asks for a repaint when its selected or
 * highlighted state changes. The content view exists from construction but becomes a subview
 * later, at the first contentView() call or layout pass that finds the cell owned. Both state
 * setters ignore an unchanged value.
 */
#include "uikit/UICollectionViewCell.h"

#include "uikit/HighlightOverlay.h"
#include "uikit/PropertyValues.h"

VM_REGISTER_CLASS(UICollectionViewCell, UIView) {
    c.property("reuseIdentifier", &UICollectionViewCell::setReuseIdentifier, ValueKind::text);
}

UICollectionViewCell::UICollectionViewCell() : UICollectionViewCell(CGRect{0, 0, 50, 50}) {}

UICollectionViewCell::UICollectionViewCell(const CGRect& frame)
    : UIView(frame), contentView_(std::make_shared<UIView>()) {
    contentView_->setFrame(bounds());
}

UICollectionViewCell::~UICollectionViewCell() = default;

// The content view joins the cell once the cell is owned (a constructor cannot hand out a
// reference to the object it makes).
void UICollectionViewCell::attachContentView() {
    // weak_from_this() is expired until a shared_ptr owns the cell; the call then does nothing and
    // a later one tries again. Index 0 puts the content view beneath subviews added earlier.
    if (contentView_->superview().get() == this || weak_from_this().expired()) return;
    insertSubview(contentView_, 0);
}

std::shared_ptr<UIView> UICollectionViewCell::contentView() {
    attachContentView();
    return contentView_;
}

void UICollectionViewCell::layoutSubviews() {
    attachContentView();
    UIView::layoutSubviews();
    contentView_->setFrame(bounds());
    HighlightOverlay::fit(*this, veil_);
}

void UICollectionViewCell::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    setNeedsDisplay();
}

void UICollectionViewCell::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    HighlightOverlay::update(*this, veil_, highlighted);
    setNeedsDisplay();
}

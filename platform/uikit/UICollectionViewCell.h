#pragma once
// An item of a collection view. Content goes into contentView, which fills the cell (an
// interface file whose root is a cell puts its subviews there). Cells made by a collection view
// for a reuse identifier are reused: prepareForReuse() runs before a cell is handed out again.
// While a finger holds it the cell is highlighted and shows it under a dark veil.

#include <memory>
#include <string>

#include "uikit/NibAwaking.h"
#include "uikit/UIView.h"

class UICollectionViewCell : public UIView, public NibAwaking {
public:
    VM_CLASS(UICollectionViewCell, UIView)

    UICollectionViewCell();
    explicit UICollectionViewCell(const CGRect& frame);
    ~UICollectionViewCell() override;

    std::shared_ptr<UIView> contentView();
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(const std::string& identifier) { reuseIdentifier_ = identifier; }

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    // Runs before the collection view hands the cell out again; the default does nothing.
    virtual void prepareForReuse() {}

    // UIView
    void layoutSubviews() override;

private:
    void attachContentView();

    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UIView> veil_;  // while highlighted, see HighlightOverlay
    std::string reuseIdentifier_;
    bool selected_ = false;
    bool highlighted_ = false;
};

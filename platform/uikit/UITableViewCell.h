#pragma once
// A row of a table view. Content goes into contentView, which fills the cell (an interface file
// whose root is a cell puts its subviews there). A selected cell shows a light grey background
// behind its content unless its selection style is none. Cells made by a table for a reuse
// identifier are reused: prepareForReuse() runs before a cell is handed out again.

#include <memory>
#include <string>

#include "uikit/NibAwaking.h"
#include "uikit/UIView.h"

class UILabel;

enum class UITableViewCellSelectionStyle : int { none = 0, blue = 1, gray = 2, defaultStyle = 3 };

class UITableViewCell : public UIView, public NibAwaking {
public:
    VM_CLASS(UITableViewCell, UIView)

    UITableViewCell();
    explicit UITableViewCell(const std::string& reuseIdentifier);
    ~UITableViewCell() override;

    std::shared_ptr<UIView> contentView();
    // A label across the content, made on first use (for cells with no content of their own).
    std::shared_ptr<UILabel> textLabel();
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(const std::string& identifier) { reuseIdentifier_ = identifier; }

    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { setSelected(selected, false); }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated);
    UITableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(UITableViewCellSelectionStyle style);

    // Runs before the table hands the cell out again; the default does nothing.
    virtual void prepareForReuse() {}

    // UIView
    void layoutSubviews() override;

private:
    void updateSelectionBackground();
    void attachContentView();

    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UIView> selectedBackground_;  // made on first selection
    std::shared_ptr<UILabel> textLabel_;
    std::string reuseIdentifier_;
    bool selected_ = false;
    bool highlighted_ = false;
    UITableViewCellSelectionStyle selectionStyle_ = UITableViewCellSelectionStyle::defaultStyle;
};

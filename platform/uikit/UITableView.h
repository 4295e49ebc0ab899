#pragma once
// A vertical list of rows in sections (no section headers), built from a data source and sized
// by a delegate, both held weakly. Only the rows in view have cells: as the list scrolls, cells
// that leave the view go back to the reuse pool of their identifier and come out again through
// dequeueReusableCell for the rows that come in. The rows are asked for again only on
// reloadData() (and on the first layout). A tap on a row selects it; the selection stays until
// another row is selected or it is deselected.
//
// Sections: data source · delegate · the view · cells · selection · overrides · fields.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uikit/IndexPath.h"
#include "uikit/ListCells.h"
#include "uikit/UIScrollView.h"
#include "uikit/UITableViewCell.h"

class UINib;
class UITableView;

class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    virtual int64_t numberOfSections(UITableView& tableView) { return (void)tableView, 1; }
    virtual int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) = 0;
    virtual std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView,
                                                          const IndexPath& indexPath) = 0;
};

class UITableViewDelegate : public virtual UIScrollViewDelegate {
public:
    // The default answers the table's rowHeight.
    virtual double heightForRowAt(UITableView& tableView, const IndexPath& indexPath);
    virtual void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) {
        (void)tableView, (void)indexPath;
    }
    virtual void didDeselectRowAt(UITableView& tableView, const IndexPath& indexPath) {
        (void)tableView, (void)indexPath;
    }
    virtual void willDisplay(UITableView& tableView, UITableViewCell& cell,
                             const IndexPath& indexPath) {
        (void)tableView, (void)cell, (void)indexPath;
    }
};

enum class UITableViewScrollPosition : int { none = 0, top = 1, middle = 2, bottom = 3 };

class UITableView : public UIScrollView {
public:
    VM_CLASS(UITableView, UIScrollView)

    UITableView();
    explicit UITableView(const CGRect& frame);
    ~UITableView() override;

    std::shared_ptr<UITableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource);
    std::shared_ptr<UITableViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate);

    CGFloat rowHeight() const { return rowHeight_; }
    void setRowHeight(CGFloat height);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

    // ---- cells ------------------------------------------------------------------------------
    void registerNib(const std::shared_ptr<UINib>& nib, const std::string& forCellReuseIdentifier);
    // A cell class by its registered name.
    void registerClass(const std::string& className, const std::string& forCellReuseIdentifier);
    template <class Cell>
    void registerClass(const std::string& forCellReuseIdentifier) {
        registerClass(Cell::staticClassInfo().name, forCellReuseIdentifier);
    }
    // A cell from the reuse pool (prepared for reuse) or a new one from what is registered;
    // null when nothing is registered for the identifier.
    std::shared_ptr<UITableViewCell> dequeueReusableCell(const std::string& withIdentifier);
    // The same, for a row; an identifier with nothing registered is a fault of the program.
    std::shared_ptr<UITableViewCell> dequeueReusableCell(const std::string& withIdentifier,
                                                         const IndexPath& forIndexPath);

    // Forgets the rows and asks the data source again at the next layout.
    void reloadData();
    int64_t numberOfSections();
    int64_t numberOfRows(int64_t inSection);
    CGRect rectForRow(const IndexPath& at);
    // The cell of a row in view, or null.
    std::shared_ptr<UITableViewCell> cellForRow(const IndexPath& at) const;
    std::vector<std::shared_ptr<UITableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForRow(CGPoint at);  // in the table's coordinates
    std::optional<IndexPath> indexPath(const UITableViewCell& forCell) const;
    void scrollToRow(const IndexPath& at, UITableViewScrollPosition position, bool animated);

    // ---- selection --------------------------------------------------------------------------
    // Neither calls the delegate, as on the platform.
    void selectRow(const std::optional<IndexPath>& at, bool animated,
                   UITableViewScrollPosition position);
    void deselectRow(const IndexPath& at, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }

    // ---- UIView -----------------------------------------------------------------------------
    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override { setNeedsLayout(); }
    void touchEndedWithoutScrolling(const UITouch& touch) override;

private:
    struct Section {
        std::vector<CGFloat> tops, heights;
    };
    void loadGeometry();

    std::weak_ptr<UITableViewDataSource> dataSource_;
    std::weak_ptr<UITableViewDelegate> delegate_;
    CGFloat rowHeight_ = 44;
    bool allowsSelection_ = true;
    bool needsReload_ = true;
    std::vector<Section> sections_;  // the rows' places, from the last reload
    ListCells<UITableViewCell> cells_{"table view cell", "row"};
    std::optional<IndexPath> selected_;
};

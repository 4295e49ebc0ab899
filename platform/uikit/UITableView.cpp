/*
 * Lays out rows of varying height and gives cells only to those that meet the visible bounds.
 * Changing the data source, delegate or row height just marks the geometry as stale; loadGeometry
 * asks for counts and heights again at the next layout or the next query that needs them.
 * layoutSubviews then works out the wanted rows and passes them to cells_, which calls back for
 * cells, frames and state. selected_ holds the selection by index path, so it outlasts the cell
 * that shows it.
 */
#include "uikit/UITableView.h"

#include <algorithm>

#include "uikit/InterfaceCast.h"
#include "uikit/ListSelection.h"
#include "uikit/PropertyValues.h"
#include "uikit/UIColor.h"
#include "uikit/UITouch.h"

VM_REGISTER_CLASS(UITableView, UIScrollView) {
    c.property("rowHeight", &UITableView::setRowHeight, ValueKind::number);
    c.property("allowsSelection", &UITableView::setAllowsSelection, ValueKind::flag);
    c.property("dataSource", interfaceSetter(&UITableView::setDataSource));
    c.property("delegate", interfaceSetter(&UITableView::setDelegate));
}

double UITableViewDelegate::heightForRowAt(UITableView& tableView, const IndexPath& indexPath) {
    (void)indexPath;
    // A delegate that does not override this gives the same heights as having no delegate.
    return tableView.rowHeight();
}

UITableView::UITableView() {
    setBackgroundColor(UIColor::white());
    // Vertical drags are followed even when all rows fit, so such a movement does not end as a tap
    // on a row.
    setAlwaysBounceVertical(true);
}

UITableView::UITableView(const CGRect& frame) : UITableView() {
    setFrame(frame);
}

UITableView::~UITableView() = default;

void UITableView::setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource) {
    dataSource_ = dataSource;
    reloadData();
}

void UITableView::setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate) {
    delegate_ = delegate;
    // The same object also receives the scroll calls declared in UIScrollViewDelegate.
    setScrollDelegate(delegate);
    reloadData();
}

void UITableView::setRowHeight(CGFloat height) {
    rowHeight_ = height;
    reloadData();
}

// ---- cells ----------------------------------------------------------------------------------

void UITableView::registerNib(const std::shared_ptr<UINib>& nib, const std::string& identifier) {
    cells_.registerNib(nib, identifier);
}

void UITableView::registerClass(const std::string& className, const std::string& identifier) {
    cells_.registerClass(className, identifier);
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCell(const std::string& identifier) {
    return cells_.dequeue(identifier);
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCell(const std::string& identifier,
                                                                  const IndexPath& at) {
    auto cell = cells_.dequeue(identifier, at);
    // The cell has its row's size before the caller fills it. rectForRow loads stale geometry
    // first, so this may call the data source for counts.
    cell->setFrame(rectForRow(at));
    return cell;
}

void UITableView::reloadData() {
    // Only a mark: several reloads before the next layout or query lead to a single reading of the
    // data source.
    needsReload_ = true;
    cells_.enqueueVisible();
    setNeedsLayout();
}

void UITableView::loadGeometry() {
    // Cleared before the data source and delegate are called, so if they ask for numberOfRows from
    // inside, loading does not start again; they see just the sections finished so far.
    needsReload_ = false;
    sections_.clear();
    auto source = dataSource();
    auto d = delegate();
    // y runs on across sections, so tops are positions in the whole content. Heights 44 and 60 in
    // the first section and 44 in the second give tops 0, 44 and 104 and a content height of 148.
    CGFloat y = 0;
    if (source) {
        int64_t count = std::max<int64_t>(0, source->numberOfSections(*this));
        for (int64_t s = 0; s < count; ++s) {
            Section section;
            int64_t rows = std::max<int64_t>(0, source->numberOfRowsInSection(*this, s));
            for (int64_t r = 0; r < rows; ++r) {
                CGFloat h = d ? d->heightForRowAt(*this, {r, s}) : rowHeight_;
                // A negative height would put the tops out of order, and the binary searches over
                // them need them ascending.
                h = std::max(0.0, h);
                section.tops.push_back(y);
                section.heights.push_back(h);
                y += h;
            }
            sections_.push_back(std::move(section));
        }
    }
    // A selection past the end of the new rows goes.
    if (selected_ &&
        (selected_->section >= static_cast<int64_t>(sections_.size()) ||
         selected_->row >= static_cast<int64_t>(sections_[selected_->section].tops.size())))
        selected_.reset();
    setContentSize({bounds().width(), y});
}

int64_t UITableView::numberOfSections() {
    if (needsReload_) loadGeometry();
    return static_cast<int64_t>(sections_.size());
}

int64_t UITableView::numberOfRows(int64_t section) {
    if (needsReload_) loadGeometry();
    if (section < 0 || section >= static_cast<int64_t>(sections_.size())) return 0;
    return static_cast<int64_t>(sections_[section].tops.size());
}

CGRect UITableView::rectForRow(const IndexPath& at) {
    // numberOfRows brings the geometry up to date and returns 0 for a section out of range, so
    // this one test covers both indexes used below.
    if (at.row < 0 || at.row >= numberOfRows(at.section)) return {};
    const auto& s = sections_[at.section];
    return {0, s.tops[at.row], bounds().width(), s.heights[at.row]};
}

std::shared_ptr<UITableViewCell> UITableView::cellForRow(const IndexPath& at) const {
    return cells_.visibleCell(at);
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() const {
    return cells_.visibleCells();
}

std::vector<IndexPath> UITableView::indexPathsForVisibleRows() const {
    return cells_.visibleIndexPaths();
}

std::optional<IndexPath> UITableView::indexPathForRow(CGPoint at) {
    if (needsReload_) loadGeometry();
    if (at.x < 0 || at.x >= bounds().width()) return std::nullopt;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const auto& sec = sections_[s];
        // Finds the first row that starts below the point; the one before it is the candidate.
        // With tops 0, 44 and 104, a y of 50 stops at 104 and picks row 1. Where a row of no
        // height shares its top with the next row, the later one is picked.
        auto it = std::upper_bound(sec.tops.begin(), sec.tops.end(), at.y);
        // The section is empty or starts below the point.
        if (it == sec.tops.begin()) continue;
        size_t r = static_cast<size_t>(it - sec.tops.begin()) - 1;
        // A point past the candidate's bottom lies after this section's rows, so the search goes
        // on with the next section.
        if (at.y < sec.tops[r] + sec.heights[r])
            return IndexPath(static_cast<int64_t>(r), static_cast<int64_t>(s));
    }
    return std::nullopt;
}

std::optional<IndexPath> UITableView::indexPath(const UITableViewCell& cell) const {
    return cells_.indexPath(cell);
}

void UITableView::scrollToRow(const IndexPath& at, UITableViewScrollPosition position,
                              bool animated) {
    CGRect r = rectForRow(at);
    // Covers a path that does not exist as well as a row of no height.
    if (r.isEmpty()) return;
    CGFloat h = bounds().height();
    CGFloat y = contentOffset().y;
    switch (position) {
        case UITableViewScrollPosition::top:
            y = r.minY();
            break;
        case UITableViewScrollPosition::middle:
            y = r.midY() - h / 2;
            break;
        case UITableViewScrollPosition::bottom:
            y = r.maxY() - h;
            break;
        case UITableViewScrollPosition::none:
            // Moves as little as possible. With 100 to 500 showing, a row from 520 to 564 gives
            // 164, and a row already in full view changes nothing.
            if (r.minY() < y)
                y = r.minY();
            else if (r.maxY() > y + h)
                y = r.maxY() - h;
            break;
    }
    // Rows near the ends cannot always reach the requested place; centring the first row would
    // give a negative y, which is brought back to the minimum.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

// ---- selection ------------------------------------------------------------------------------

void UITableView::selectRow(const std::optional<IndexPath>& at, bool animated,
                            UITableViewScrollPosition position) {
    if (selected_) {
        // Only a cell now on display needs telling; others get their state from selected_ when
        // layoutSubviews prepares them.
        if (auto old = cellForRow(*selected_)) old->setSelected(false, animated);
    }
    selected_ = at;
    if (!at) return;
    if (auto cell = cellForRow(*at)) cell->setSelected(true, animated);
    if (position != UITableViewScrollPosition::none) scrollToRow(*at, position, animated);
}

void UITableView::deselectRow(const IndexPath& at, bool animated) {
    // An empty selected_ differs from any path, so this also returns when nothing is selected.
    if (selected_ != at) return;
    if (auto cell = cellForRow(at)) cell->setSelected(false, animated);
    selected_.reset();
}

void UITableView::touchEndedWithoutScrolling(const UITouch& touch) {
    static constexpr ListSelection<UITableView, UITableViewDelegate, UITableViewScrollPosition>
        kTap{&UITableView::selectRow, &UITableView::deselectRow,
             &UITableViewDelegate::didSelectRowAt, &UITableViewDelegate::didDeselectRowAt};
    if (!allowsSelection_) return;
    // The touch is located in the table's own coordinates, whose origin is the content offset, so
    // it compares directly with the stored tops. A tap outside the rows leaves the selection as it
    // is.
    if (auto ip = indexPathForRow(touch.location(this))) kTap.tap(*this, selected_, *ip);
}

// ---- layout ---------------------------------------------------------------------------------

void UITableView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    // Holds the table for the rest of the pass, because the data source and delegate run inside it
    // and could drop its last other owner.
    auto keep = self<UITableView>();
    if (needsReload_) loadGeometry();
    // The content follows a new width, but the row heights are not asked for again.
    if (contentSize().width != bounds().width())
        setContentSize({bounds().width(), contentSize().height});

    const CGRect shown = bounds();
    std::vector<IndexPath> wanted;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const auto& sec = sections_[s];
        // Starts at the last row whose top is at or above the upper edge. With rows of 44 and the
        // bounds starting at 50, that is row 1, covering 44 to 88.
        auto first = std::upper_bound(sec.tops.begin(), sec.tops.end(), shown.minY());
        size_t r =
            first == sec.tops.begin() ? 0 : static_cast<size_t>(first - sec.tops.begin()) - 1;
        for (; r < sec.tops.size() && sec.tops[r] < shown.maxY(); ++r) {
            // Drops the starting row of a section that ends above the bounds, and rows of no
            // height.
            if (sec.tops[r] + sec.heights[r] <= shown.minY() || sec.heights[r] <= 0) continue;
            wanted.emplace_back(static_cast<int64_t>(r), static_cast<int64_t>(s));
        }
    }

    // Read once, so all callbacks of this pass use the same source and delegate even if one of
    // them sets others on the table.
    auto source = dataSource();
    auto d = delegate();
    cells_.layOut(
        *this, wanted, source != nullptr,
        [&](const IndexPath& ip) { return source->cellForRowAt(*this, ip); },
        [&](const IndexPath& ip) { return rectForRow(ip); },
        [&](UITableViewCell& cell, const IndexPath& ip) {
            // A reused cell may still carry the look of its former row, so both states are set
            // anew, without animation, before willDisplay is called below.
            cell.setSelected(selected_ == ip, false);
            cell.setHighlighted(false, false);
        },
        [&](UITableViewCell& cell, const IndexPath& ip) {
            if (d) d->willDisplay(*this, cell, ip);
        });
}

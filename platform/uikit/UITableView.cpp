#include "uikit/UITableView.h"

#include <algorithm>

#include "uikit/InterfaceCast.h"
#include "uikit/PropertyValues.h"
#include "uikit/UIColor.h"
#include "uikit/UINib.h"
#include "uikit/UITouch.h"

VM_REGISTER_CLASS(UITableView, UIScrollView) {
    c.property("rowHeight", [](NSObject& o, const Any& v) {
        auto n = PropertyValues::number(v);
        if (n) static_cast<UITableView&>(o).setRowHeight(*n);
        return n.has_value();
    });
    c.property("allowsSelection", [](NSObject& o, const Any& v) {
        auto b = PropertyValues::flag(v);
        if (b) static_cast<UITableView&>(o).setAllowsSelection(*b);
        return b.has_value();
    });
    c.property("dataSource", interfaceSetter(&UITableView::setDataSource));
    c.property("delegate", interfaceSetter(&UITableView::setDelegate));
}

double UITableViewDelegate::heightForRowAt(UITableView& tableView, const IndexPath& indexPath) {
    (void)indexPath;
    return tableView.rowHeight();
}

UITableView::UITableView() {
    setBackgroundColor(UIColor::white());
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
    setScrollDelegate(delegate);
    reloadData();
}

void UITableView::setRowHeight(CGFloat height) {
    rowHeight_ = height;
    reloadData();
}

// ---- cells ----------------------------------------------------------------------------------

void UITableView::registerNib(const std::shared_ptr<UINib>& nib, const std::string& identifier) {
    classes_.erase(identifier);
    if (nib)
        nibs_[identifier] = nib;
    else
        nibs_.erase(identifier);
}

void UITableView::registerClass(const std::string& className, const std::string& identifier) {
    nibs_.erase(identifier);
    classes_[identifier] = className;
}

std::shared_ptr<UITableViewCell> UITableView::makeCell(const std::string& identifier) {
    std::shared_ptr<UITableViewCell> cell;
    if (auto nib = nibs_.find(identifier); nib != nibs_.end()) {
        auto view = nib->second->instantiateView();
        cell = std::dynamic_pointer_cast<UITableViewCell>(view);
        if (!cell)
            fatalProgramError("the interface file '" + nib->second->name() +
                              "' registered for the cell '" + identifier +
                              "' does not hold a table view cell");
    } else if (auto cls = classes_.find(identifier); cls != classes_.end()) {
        cell = ClassRegistry::create<UITableViewCell>(cls->second);
        if (!cell)
            fatalProgramError("the class '" + cls->second + "' registered for the cell '" +
                              identifier + "' is not a table view cell");
    } else {
        return nullptr;
    }
    cell->setReuseIdentifier(identifier);
    return cell;
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCell(const std::string& identifier) {
    auto& pool = reusePool_[identifier];
    if (!pool.empty()) {
        auto cell = pool.back();
        pool.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    return makeCell(identifier);
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCell(const std::string& identifier,
                                                                  const IndexPath& at) {
    auto cell = dequeueReusableCell(identifier);
    if (!cell)
        fatalProgramError("no cell is registered for the reuse identifier '" + identifier +
                          "' (row " + std::to_string(at.row) + " of section " +
                          std::to_string(at.section) + ")");
    cell->setFrame(rectForRow(at));
    return cell;
}

void UITableView::recycle(const std::shared_ptr<UITableViewCell>& cell) {
    cell->removeFromSuperview();
    if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(cell);
}

void UITableView::reloadData() {
    needsReload_ = true;
    auto cells = visible_;
    visible_.clear();
    for (auto& [ip, cell] : cells) recycle(cell);
    setNeedsLayout();
}

void UITableView::loadGeometry() {
    needsReload_ = false;
    sections_.clear();
    auto source = dataSource();
    auto d = delegate();
    CGFloat y = 0;
    if (source) {
        int64_t count = std::max<int64_t>(0, source->numberOfSections(*this));
        for (int64_t s = 0; s < count; ++s) {
            Section section;
            int64_t rows = std::max<int64_t>(0, source->numberOfRowsInSection(*this, s));
            for (int64_t r = 0; r < rows; ++r) {
                CGFloat h = d ? d->heightForRowAt(*this, {r, s}) : rowHeight_;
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
    if (at.row < 0 || at.row >= numberOfRows(at.section)) return {};
    const auto& s = sections_[at.section];
    return {0, s.tops[at.row], bounds().width(), s.heights[at.row]};
}

std::shared_ptr<UITableViewCell> UITableView::cellForRow(const IndexPath& at) const {
    auto it = visible_.find(at);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() const {
    std::vector<std::shared_ptr<UITableViewCell>> out;
    for (const auto& [ip, cell] : visible_) out.push_back(cell);
    return out;
}

std::vector<IndexPath> UITableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> out;
    for (const auto& [ip, cell] : visible_) out.push_back(ip);
    return out;
}

std::optional<IndexPath> UITableView::indexPathForRow(CGPoint at) {
    if (needsReload_) loadGeometry();
    if (at.x < 0 || at.x >= bounds().width()) return std::nullopt;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const auto& sec = sections_[s];
        auto it = std::upper_bound(sec.tops.begin(), sec.tops.end(), at.y);
        if (it == sec.tops.begin()) continue;
        size_t r = static_cast<size_t>(it - sec.tops.begin()) - 1;
        if (at.y < sec.tops[r] + sec.heights[r])
            return IndexPath(static_cast<int64_t>(r), static_cast<int64_t>(s));
    }
    return std::nullopt;
}

std::optional<IndexPath> UITableView::indexPath(const UITableViewCell& cell) const {
    for (const auto& [ip, c] : visible_)
        if (c.get() == &cell) return ip;
    return std::nullopt;
}

void UITableView::scrollToRow(const IndexPath& at, UITableViewScrollPosition position,
                              bool animated) {
    CGRect r = rectForRow(at);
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
            if (r.minY() < y)
                y = r.minY();
            else if (r.maxY() > y + h)
                y = r.maxY() - h;
            break;
    }
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

// ---- selection ------------------------------------------------------------------------------

void UITableView::selectRow(const std::optional<IndexPath>& at, bool animated,
                            UITableViewScrollPosition position) {
    if (selected_) {
        if (auto old = cellForRow(*selected_)) old->setSelected(false, animated);
    }
    selected_ = at;
    if (!at) return;
    if (auto cell = cellForRow(*at)) cell->setSelected(true, animated);
    if (position != UITableViewScrollPosition::none) scrollToRow(*at, position, animated);
}

void UITableView::deselectRow(const IndexPath& at, bool animated) {
    if (selected_ != at) return;
    if (auto cell = cellForRow(at)) cell->setSelected(false, animated);
    selected_.reset();
}

void UITableView::touchEndedWithoutScrolling(const UITouch& touch) {
    if (!allowsSelection_) return;
    auto ip = indexPathForRow(touch.location(this));
    if (!ip) return;
    auto keep = self<UITableView>();
    auto d = delegate();
    if (selected_ && selected_ != ip) {
        IndexPath old = *selected_;
        deselectRow(old, false);
        if (d) d->didDeselectRowAt(*this, old);
    }
    selectRow(ip, false, UITableViewScrollPosition::none);
    if (d) d->didSelectRowAt(*this, *ip);
}

// ---- layout ---------------------------------------------------------------------------------

void UITableView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    auto keep = self<UITableView>();
    if (needsReload_) loadGeometry();
    if (contentSize().width != bounds().width())
        setContentSize({bounds().width(), contentSize().height});

    const CGRect shown = bounds();
    std::vector<IndexPath> wanted;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const auto& sec = sections_[s];
        auto first = std::upper_bound(sec.tops.begin(), sec.tops.end(), shown.minY());
        size_t r =
            first == sec.tops.begin() ? 0 : static_cast<size_t>(first - sec.tops.begin()) - 1;
        for (; r < sec.tops.size() && sec.tops[r] < shown.maxY(); ++r) {
            if (sec.tops[r] + sec.heights[r] <= shown.minY() || sec.heights[r] <= 0) continue;
            wanted.emplace_back(static_cast<int64_t>(r), static_cast<int64_t>(s));
        }
    }

    // Rows that left the view give their cells back before new rows ask for cells.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (std::find(wanted.begin(), wanted.end(), it->first) == wanted.end()) {
            auto cell = it->second;
            it = visible_.erase(it);
            recycle(cell);
        } else {
            ++it;
        }
    }

    auto source = dataSource();
    auto d = delegate();
    for (const auto& ip : wanted) {
        auto found = visible_.find(ip);
        std::shared_ptr<UITableViewCell> cell = found == visible_.end() ? nullptr : found->second;
        bool fresh = !cell;
        if (fresh) {
            if (!source) break;
            cell = source->cellForRowAt(*this, ip);
            if (!cell) cell = std::make_shared<UITableViewCell>();
            visible_[ip] = cell;
        }
        cell->setFrame(rectForRow(ip));
        if (fresh) {
            cell->setSelected(selected_ == ip, false);
            cell->setHighlighted(false, false);
            if (cell->superview().get() != this) insertSubview(cell, 0);
            if (d) d->willDisplay(*this, *cell, ip);
        }
    }
}

#include "uikit/UICollectionView.h"

#include <algorithm>

#include "uikit/InterfaceCast.h"
#include "uikit/PropertyValues.h"
#include "uikit/UICollectionViewFlowLayout.h"
#include "uikit/UINib.h"
#include "uikit/UITouch.h"

VM_REGISTER_CLASS(UICollectionView, UIScrollView) {
    c.property("dataSource", interfaceSetter(&UICollectionView::setDataSource));
    c.property("delegate", interfaceSetter(&UICollectionView::setDelegate));
    c.property("allowsSelection", [](NSObject& o, const Any& v) {
        auto b = PropertyValues::flag(v);
        if (b) static_cast<UICollectionView&>(o).setAllowsSelection(*b);
        return b.has_value();
    });
    // {"scrollDirection": ..., "itemSize": [w, h], ...}: a flow layout configured so.
    c.property("flowLayout", [](NSObject& o, const Any& v) {
        const AnyMap* values = v.asMap();
        if (!values) return false;
        auto layout = std::make_shared<UICollectionViewFlowLayout>();
        if (!layout->configure(*values)) return false;
        static_cast<UICollectionView&>(o).setCollectionViewLayout(layout);
        return true;
    });
}

CGSize UICollectionViewDelegateFlowLayout::sizeForItemAt(UICollectionView& collectionView,
                                                         UICollectionViewLayout& layout,
                                                         const IndexPath& indexPath) {
    (void)collectionView, (void)indexPath;
    if (auto* flow = dynamic_cast<UICollectionViewFlowLayout*>(&layout)) return flow->itemSize;
    return {50, 50};
}

UICollectionView::UICollectionView() : UICollectionView(CGRect{}, nullptr) {}

UICollectionView::UICollectionView(const CGRect& frame,
                                   const std::shared_ptr<UICollectionViewLayout>& layout)
    : layout_(layout ? layout : std::make_shared<UICollectionViewFlowLayout>()) {
    setFrame(frame);
    setAlwaysBounceVertical(false);
}

UICollectionView::~UICollectionView() = default;

void UICollectionView::setCollectionViewLayout(
    const std::shared_ptr<UICollectionViewLayout>& layout) {
    layout_ = layout ? layout : std::make_shared<UICollectionViewFlowLayout>();
    layout_->valid_ = false;
    layout_->collectionView_.reset();
    setNeedsLayout();
}

void UICollectionView::setDataSource(
    const std::shared_ptr<UICollectionViewDataSource>& dataSource) {
    dataSource_ = dataSource;
    reloadData();
}

void UICollectionView::setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate) {
    delegate_ = delegate;
    setScrollDelegate(delegate);
    reloadData();
}

std::shared_ptr<UICollectionViewDelegateFlowLayout> UICollectionView::flowLayoutDelegate() const {
    return std::dynamic_pointer_cast<UICollectionViewDelegateFlowLayout>(delegate());
}

// ---- cells ----------------------------------------------------------------------------------

void UICollectionView::registerNib(const std::shared_ptr<UINib>& nib,
                                   const std::string& identifier) {
    classes_.erase(identifier);
    if (nib)
        nibs_[identifier] = nib;
    else
        nibs_.erase(identifier);
}

void UICollectionView::registerClass(const std::string& className, const std::string& identifier) {
    nibs_.erase(identifier);
    classes_[identifier] = className;
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCell(
    const std::string& identifier, const IndexPath& at) {
    std::shared_ptr<UICollectionViewCell> cell;
    auto& pool = reusePool_[identifier];
    if (!pool.empty()) {
        cell = pool.back();
        pool.pop_back();
        cell->prepareForReuse();
    } else if (auto nib = nibs_.find(identifier); nib != nibs_.end()) {
        cell = std::dynamic_pointer_cast<UICollectionViewCell>(nib->second->instantiateView());
        if (!cell)
            fatalProgramError("the interface file '" + nib->second->name() +
                              "' registered for the cell '" + identifier +
                              "' does not hold a collection view cell");
    } else if (auto cls = classes_.find(identifier); cls != classes_.end()) {
        cell = ClassRegistry::create<UICollectionViewCell>(cls->second);
        if (!cell)
            fatalProgramError("the class '" + cls->second + "' registered for the cell '" +
                              identifier + "' is not a collection view cell");
    } else {
        fatalProgramError("no cell is registered for the reuse identifier '" + identifier +
                          "' (item " + std::to_string(at.row) + " of section " +
                          std::to_string(at.section) + ")");
    }
    cell->setReuseIdentifier(identifier);
    cell->setFrame(frameForItem(at));
    return cell;
}

void UICollectionView::recycle(const std::shared_ptr<UICollectionViewCell>& cell) {
    cell->removeFromSuperview();
    if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(cell);
}

void UICollectionView::reloadData() {
    needsCounts_ = true;
    layout_->valid_ = false;
    auto cells = visible_;
    visible_.clear();
    for (auto& [ip, cell] : cells) recycle(cell);
    setNeedsLayout();
}

int64_t UICollectionView::numberOfSections() {
    if (needsCounts_) {
        needsCounts_ = false;
        counts_.clear();
        if (auto source = dataSource()) {
            int64_t sections = std::max<int64_t>(0, source->numberOfSections(*this));
            for (int64_t s = 0; s < sections; ++s)
                counts_.push_back(std::max<int64_t>(0, source->numberOfItemsInSection(*this, s)));
        }
        if (selected_ && (selected_->section >= static_cast<int64_t>(counts_.size()) ||
                          selected_->row >= counts_[selected_->section]))
            selected_.reset();
    }
    return static_cast<int64_t>(counts_.size());
}

int64_t UICollectionView::numberOfItems(int64_t section) {
    if (section < 0 || section >= numberOfSections()) return 0;
    return counts_[section];
}

void UICollectionView::ensureLayout() {
    if (layout_->collectionView_.expired()) layout_->collectionView_ = weakSelf<UICollectionView>();
    if (bounds().width() != laidOutWidth_) layout_->valid_ = false;
    if (layout_->isValid()) return;
    laidOutWidth_ = bounds().width();
    numberOfSections();
    layout_->prepare();
    setContentSize(layout_->collectionViewContentSize());
}

CGRect UICollectionView::frameForItem(const IndexPath& at) {
    ensureLayout();
    const auto& frames = layout_->itemFrames();
    if (at.section < 0 || at.section >= static_cast<int64_t>(frames.size())) return {};
    const auto& sec = frames[at.section];
    if (at.row < 0 || at.row >= static_cast<int64_t>(sec.size())) return {};
    return sec[at.row];
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItem(const IndexPath& at) const {
    auto it = visible_.find(at);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() const {
    std::vector<std::shared_ptr<UICollectionViewCell>> out;
    for (const auto& [ip, cell] : visible_) out.push_back(cell);
    return out;
}

std::vector<IndexPath> UICollectionView::indexPathsForVisibleItems() const {
    std::vector<IndexPath> out;
    for (const auto& [ip, cell] : visible_) out.push_back(ip);
    return out;
}

std::optional<IndexPath> UICollectionView::indexPathForItem(CGPoint at) {
    ensureLayout();
    const auto& frames = layout_->itemFrames();
    for (size_t s = 0; s < frames.size(); ++s)
        for (size_t i = 0; i < frames[s].size(); ++i)
            if (frames[s][i].contains(at))
                return IndexPath(static_cast<int64_t>(i), static_cast<int64_t>(s));
    return std::nullopt;
}

// ---- selection ------------------------------------------------------------------------------

void UICollectionView::selectItem(const std::optional<IndexPath>& at, bool animated,
                                  UICollectionViewScrollPosition position) {
    (void)animated, (void)position;
    if (selected_) {
        if (auto old = cellForItem(*selected_)) old->setSelected(false);
    }
    selected_ = at;
    if (at) {
        if (auto cell = cellForItem(*at)) cell->setSelected(true);
    }
}

void UICollectionView::deselectItem(const IndexPath& at, bool animated) {
    (void)animated;
    if (selected_ != at) return;
    if (auto cell = cellForItem(at)) cell->setSelected(false);
    selected_.reset();
}

std::vector<IndexPath> UICollectionView::indexPathsForSelectedItems() const {
    if (!selected_) return {};
    return {*selected_};
}

void UICollectionView::touchEndedWithoutScrolling(const UITouch& touch) {
    if (!allowsSelection_) return;
    auto ip = indexPathForItem(touch.location(this));
    if (!ip) return;
    auto keep = self<UICollectionView>();
    auto d = delegate();
    if (selected_ && selected_ != ip) {
        IndexPath old = *selected_;
        deselectItem(old, false);
        if (d) d->didDeselectItemAt(*this, old);
    }
    selectItem(ip, false, UICollectionViewScrollPosition::none);
    if (d) d->didSelectItemAt(*this, *ip);
}

// ---- layout ---------------------------------------------------------------------------------

void UICollectionView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    auto keep = self<UICollectionView>();
    ensureLayout();
    const CGRect shown = bounds();
    const auto frames = layout_->itemFrames();
    std::vector<IndexPath> wanted;
    for (size_t s = 0; s < frames.size(); ++s)
        for (size_t i = 0; i < frames[s].size(); ++i)
            if (frames[s][i].intersects(shown))
                wanted.emplace_back(static_cast<int64_t>(i), static_cast<int64_t>(s));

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
        std::shared_ptr<UICollectionViewCell> cell =
            found == visible_.end() ? nullptr : found->second;
        bool fresh = !cell;
        if (fresh) {
            if (!source) break;
            cell = source->cellForItemAt(*this, ip);
            if (!cell) cell = std::make_shared<UICollectionViewCell>();
            visible_[ip] = cell;
        }
        cell->setFrame(frames[ip.section][ip.row]);
        if (fresh) {
            cell->setSelected(selected_ == ip);
            cell->setHighlighted(false);
            if (cell->superview().get() != this) insertSubview(cell, 0);
            if (d) d->willDisplay(*this, *cell, ip);
        }
    }
}

/*
 * Shows a data source's items as cells placed by a layout object, making cells just for the items
 * that meet the visible bounds. Changes only mark the counts or the layout as stale; the next
 * layout pass, or a question about frames, goes through ensureLayout(), which fetches counts first
 * and then prepares the layout. layoutSubviews() picks the items in view and hands them to cells_.
 * Touches highlight a held cell, and a tap goes to the shared selection logic with the delegate's
 * callbacks.
 */
#include "uikit/UICollectionView.h"

#include <algorithm>

#include "uikit/InterfaceCast.h"
#include "uikit/ListSelection.h"
#include "uikit/PropertyValues.h"
#include "uikit/UICollectionViewFlowLayout.h"
#include "uikit/UITouch.h"

VM_REGISTER_CLASS(UICollectionView, UIScrollView) {
    c.property("dataSource", interfaceSetter(&UICollectionView::setDataSource));
    c.property("delegate", interfaceSetter(&UICollectionView::setDelegate));
    c.property("allowsSelection", &UICollectionView::setAllowsSelection, ValueKind::flag);
    // {"scrollDirection": ..., "itemSize": [w, h], ...}: a flow layout configured so.
    c.property("flowLayout", [](NSObject& o, const Any& v) {
        const AnyMap* values = v.asMap();
        if (!values) return false;
        // Configured before it is installed, so values the layout refuses leave the view's present
        // layout in place.
        auto layout = std::make_shared<UICollectionViewFlowLayout>();
        if (!layout->configure(*values)) return false;
        static_cast<UICollectionView&>(o).setCollectionViewLayout(layout);
        return true;
    });
}

// The default answer is the flow layout's one size for all items; a layout of another kind gets 50
// x 50.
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
    // layout_ is never null: none means a fresh flow layout, and the other methods use it
    // unchecked.
    layout_ = layout ? layout : std::make_shared<UICollectionViewFlowLayout>();
    layout_->valid_ = false;
    // ensureLayout() links only a layout whose view is gone, so a layout that served another view
    // must be unlinked here or it would keep asking that one.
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
    // A delegate may also supply item sizes, so frames worked out with the former one no longer
    // hold.
    reloadData();
}

std::shared_ptr<UICollectionViewDelegateFlowLayout> UICollectionView::flowLayoutDelegate() const {
    return std::dynamic_pointer_cast<UICollectionViewDelegateFlowLayout>(delegate());
}

// ---- cells ----------------------------------------------------------------------------------

void UICollectionView::registerNib(const std::shared_ptr<UINib>& nib,
                                   const std::string& identifier) {
    cells_.registerNib(nib, identifier);
}

void UICollectionView::registerClass(const std::string& className, const std::string& identifier) {
    cells_.registerClass(className, identifier);
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCell(
    const std::string& identifier, const IndexPath& at) {
    auto cell = cells_.dequeue(identifier, at);
    // The cell has its final frame before the data source fills it in.
    cell->setFrame(frameForItem(at));
    return cell;
}

// Asks the data source nothing yet; counts and cells are fetched when next needed, so several
// reloads in a row cost one round of questions.
void UICollectionView::reloadData() {
    needsCounts_ = true;
    layout_->valid_ = false;
    cells_.enqueueVisible();
    setNeedsLayout();
}

int64_t UICollectionView::numberOfSections() {
    if (needsCounts_) {
        // Cleared before the source is asked: a source that asks this view for its counts while
        // answering gets those gathered so far instead of starting the count again.
        needsCounts_ = false;
        counts_.clear();
        if (auto source = dataSource()) {
            // Negative answers count as zero, here and for the items.
            int64_t sections = std::max<int64_t>(0, source->numberOfSections(*this));
            for (int64_t s = 0; s < sections; ++s)
                counts_.push_back(std::max<int64_t>(0, source->numberOfItemsInSection(*this, s)));
        }
        // A selection past the new end is dropped: with 3 items in its section, row 2 stays and
        // row 3 goes. The section is tested first, as it indexes counts_. The delegate is not
        // told.
        if (selected_ && (selected_->section >= static_cast<int64_t>(counts_.size()) ||
                          selected_->row >= counts_[selected_->section]))
            selected_.reset();
    }
    return static_cast<int64_t>(counts_.size());
}

int64_t UICollectionView::numberOfItems(int64_t section) {
    // Calling numberOfSections() also refreshes stale counts, so counts_ is current when read
    // below.
    if (section < 0 || section >= numberOfSections()) return 0;
    return counts_[section];
}

// Must run before frames are read. It does nothing while the layout is valid and the width
// unchanged.
void UICollectionView::ensureLayout() {
    // Linked here because no shared pointer to the view exists yet during construction.
    if (layout_->collectionView_.expired()) layout_->collectionView_ = weakSelf<UICollectionView>();
    // Only a change of width forces new frames; scrolling or a new height keeps them.
    if (bounds().width() != laidOutWidth_) layout_->valid_ = false;
    if (layout_->isValid()) return;
    laidOutWidth_ = bounds().width();
    // Called for its effect: the counts are fresh before the layout prepares its frames.
    numberOfSections();
    layout_->prepare();
    setContentSize(layout_->collectionViewContentSize());
}

// An index path outside the layout gives an empty rectangle, not an error.
CGRect UICollectionView::frameForItem(const IndexPath& at) {
    ensureLayout();
    const auto& frames = layout_->itemFrames();
    if (at.section < 0 || at.section >= static_cast<int64_t>(frames.size())) return {};
    const auto& sec = frames[at.section];
    if (at.row < 0 || at.row >= static_cast<int64_t>(sec.size())) return {};
    return sec[at.row];
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItem(const IndexPath& at) const {
    return cells_.visibleCell(at);
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() const {
    return cells_.visibleCells();
}

// Searches sections and rows in order, so where frames overlap the earlier item wins. The point is
// in the same coordinates as the item frames. IndexPath takes the row first: the third item of the
// second section is IndexPath(2, 1).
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
    // Only cells on screen are updated here; an item out of view gets its look from selected_ when
    // layoutSubviews() lays out its cell. None as the new path just clears the selection.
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
    // A path other than the selected one is ignored, so a late call cannot clear a newer
    // selection.
    if (selected_ != at) return;
    if (auto cell = cellForItem(at)) cell->setSelected(false);
    selected_.reset();
}

void UICollectionView::touchEndedWithoutScrolling(const UITouch& touch) {
    static constexpr ListSelection<UICollectionView, UICollectionViewDelegate,
                                   UICollectionViewScrollPosition>
        kTap{&UICollectionView::selectItem, &UICollectionView::deselectItem,
             &UICollectionViewDelegate::didSelectItemAt,
             &UICollectionViewDelegate::didDeselectItemAt};
    // A finger that left its item, or began to scroll, does not select, even if it is lifted over
    // an item.
    if (!allowsSelection_ || slidOff_) return;
    if (auto ip = indexPathForItem(touch.location(this))) kTap.tap(*this, selected_, *ip);
}

// ---- touches --------------------------------------------------------------------------------

void UICollectionView::releaseHeld() {
    // The cell is held weakly, so one that has gone in the meantime is simply skipped.
    if (auto cell = held_.lock()) cell->setHighlighted(false);
    held_.reset();
}

void UICollectionView::touchesBegan(const UITouchList& touches, const UIEvent* event) {
    UIScrollView::touchesBegan(touches, event);
    // Clears a highlight left from an earlier touch before a new cell is held, so at most one cell
    // is held at a time.
    releaseHeld();
    slidOff_ = false;
    if (!allowsSelection_ || touches.empty()) return;
    if (auto ip = indexPathForItem(touches.front()->location(this))) {
        if (auto cell = cellForItem(*ip)) {
            cell->setHighlighted(true);
            held_ = cell;
        }
    }
}

void UICollectionView::touchesMoved(const UITouchList& touches, const UIEvent* event) {
    UIScrollView::touchesMoved(touches, event);
    auto cell = held_.lock();
    // Once the highlight is lost there is no held cell, so sliding back onto the item does not
    // bring it back.
    if (!cell || touches.empty()) return;
    // Scrolling, or off the item, takes the highlight away.
    CGPoint p = touches.front()->location(cell.get());
    if (isDragging() || !cell->point(p, event)) {
        releaseHeld();
        // Stays set after the finger lifts, since the tap test reads it; the next touchesBegan()
        // clears it.
        slidOff_ = true;
    }
}

void UICollectionView::touchesEnded(const UITouchList& touches, const UIEvent* event) {
    // The highlight goes before the base class handles the end of the touch, so whatever that sets
    // off finds no held cell.
    releaseHeld();
    UIScrollView::touchesEnded(touches, event);
}

void UICollectionView::touchesCancelled(const UITouchList& touches, const UIEvent* event) {
    releaseHeld();
    UIScrollView::touchesCancelled(touches, event);
}

// ---- layout ---------------------------------------------------------------------------------

void UICollectionView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    // The data source and delegate run during this pass and may drop the last other reference to
    // the view.
    auto keep = self<UICollectionView>();
    ensureLayout();
    const CGRect shown = bounds();
    // A copy, not a reference: a callback may reload or replace the layout, and the paths in
    // wanted must keep indexing the frames they were chosen from.
    const auto frames = layout_->itemFrames();
    std::vector<IndexPath> wanted;
    for (size_t s = 0; s < frames.size(); ++s)
        for (size_t i = 0; i < frames[s].size(); ++i)
            if (frames[s][i].intersects(shown))
                wanted.emplace_back(static_cast<int64_t>(i), static_cast<int64_t>(s));

    // Both are held in locals, so the same source and delegate serve the whole pass even if a
    // callback replaces them.
    auto source = dataSource();
    auto d = delegate();
    cells_.layOut(
        *this, wanted, source != nullptr,
        [&](const IndexPath& ip) { return source->cellForItemAt(*this, ip); },
        [&](const IndexPath& ip) { return frames[ip.section][ip.row]; },
        [&](UICollectionViewCell& cell, const IndexPath& ip) {
            // A reused cell may still carry the look of the item it showed before, so both flags
            // are set outright.
            cell.setSelected(selected_ == ip);
            cell.setHighlighted(false);
        },
        [&](UICollectionViewCell& cell, const IndexPath& ip) {
            if (d) d->willDisplay(*this, cell, ip);
        });
}

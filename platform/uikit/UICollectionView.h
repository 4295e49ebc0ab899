#pragma once
// A scrolling grid of items in sections, placed by a layout (a flow layout unless given
// another), built from a data source, with a delegate; both are held weakly. Only the items in
// view have cells; cells that leave the view go back to the reuse pool of their identifier and
// come out again through dequeueReusableCell. The items are counted again on reloadData() and
// their places worked out again when the layout is invalidated or the view's width changes.
// A tap on an item selects it (the selection stays) and tells the delegate.
//
// A delegate that sizes the items of a flow layout adopts UICollectionViewDelegateFlowLayout,
// which is a UICollectionViewDelegate too.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uikit/IndexPath.h"
#include "uikit/ListCells.h"
#include "uikit/UICollectionViewCell.h"
#include "uikit/UICollectionViewLayout.h"
#include "uikit/UIScrollView.h"

class UICollectionView;
class UINib;

class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;
    virtual int64_t numberOfSections(UICollectionView& collectionView) {
        return (void)collectionView, 1;
    }
    virtual int64_t numberOfItemsInSection(UICollectionView& collectionView, int64_t section) = 0;
    virtual std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView& collectionView,
                                                                const IndexPath& indexPath) = 0;
};

class UICollectionViewDelegate : public virtual UIScrollViewDelegate {
public:
    virtual void didSelectItemAt(UICollectionView& collectionView, const IndexPath& indexPath) {
        (void)collectionView, (void)indexPath;
    }
    virtual void didDeselectItemAt(UICollectionView& collectionView, const IndexPath& indexPath) {
        (void)collectionView, (void)indexPath;
    }
    virtual void willDisplay(UICollectionView& collectionView, UICollectionViewCell& cell,
                             const IndexPath& indexPath) {
        (void)collectionView, (void)cell, (void)indexPath;
    }
};

class UICollectionViewDelegateFlowLayout : public UICollectionViewDelegate {
public:
    // The default answers the flow layout's itemSize.
    virtual CGSize sizeForItemAt(UICollectionView& collectionView, UICollectionViewLayout& layout,
                                 const IndexPath& indexPath);
};

enum class UICollectionViewScrollPosition : unsigned {
    none = 0,
    top = 1,
    centeredVertically = 2,
    bottom = 4
};

class UICollectionView : public UIScrollView {
public:
    VM_CLASS(UICollectionView, UIScrollView)

    UICollectionView();
    UICollectionView(const CGRect& frame, const std::shared_ptr<UICollectionViewLayout>& layout);
    ~UICollectionView() override;

    std::shared_ptr<UICollectionViewLayout> collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(const std::shared_ptr<UICollectionViewLayout>& layout);

    std::shared_ptr<UICollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<UICollectionViewDataSource>& dataSource);
    std::shared_ptr<UICollectionViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate);
    // The delegate's flow-layout side, when it has one.
    std::shared_ptr<UICollectionViewDelegateFlowLayout> flowLayoutDelegate() const;
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

    // ---- cells ------------------------------------------------------------------------------
    void registerNib(const std::shared_ptr<UINib>& nib,
                     const std::string& forCellWithReuseIdentifier);
    void registerClass(const std::string& className, const std::string& forCellWithReuseIdentifier);
    template <class Cell>
    void registerClass(const std::string& forCellWithReuseIdentifier) {
        registerClass(Cell::staticClassInfo().name, forCellWithReuseIdentifier);
    }
    // An identifier with nothing registered is a fault of the program.
    std::shared_ptr<UICollectionViewCell> dequeueReusableCell(
        const std::string& withReuseIdentifier, const IndexPath& forIndexPath);

    void reloadData();
    int64_t numberOfSections();
    int64_t numberOfItems(int64_t inSection);
    // The item's frame in the view's content, or an empty rectangle.
    CGRect frameForItem(const IndexPath& at);
    std::shared_ptr<UICollectionViewCell> cellForItem(const IndexPath& at) const;
    std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells() const;
    std::optional<IndexPath> indexPathForItem(CGPoint at);  // in the view's coordinates

    // ---- selection (neither calls the delegate) --------------------------------------------
    void selectItem(const std::optional<IndexPath>& at, bool animated,
                    UICollectionViewScrollPosition position);
    void deselectItem(const IndexPath& at, bool animated);

    // ---- UIView -----------------------------------------------------------------------------
    void layoutSubviews() override;

    // ---- UIResponder: the item under a finger is highlighted until it lifts or scrolls ----
    void touchesBegan(const UITouchList& touches, const UIEvent* event) override;
    void touchesMoved(const UITouchList& touches, const UIEvent* event) override;
    void touchesEnded(const UITouchList& touches, const UIEvent* event) override;
    void touchesCancelled(const UITouchList& touches, const UIEvent* event) override;

protected:
    void contentOffsetDidChange() override { setNeedsLayout(); }
    void touchEndedWithoutScrolling(const UITouch& touch) override;

private:
    void ensureLayout();

    std::shared_ptr<UICollectionViewLayout> layout_;
    std::weak_ptr<UICollectionViewDataSource> dataSource_;
    std::weak_ptr<UICollectionViewDelegate> delegate_;
    bool allowsSelection_ = true;
    bool needsCounts_ = true;
    std::vector<int64_t> counts_;  // items per section, from the last reload
    CGFloat laidOutWidth_ = -1;
    ListCells<UICollectionViewCell> cells_{"collection view cell", "item"};
    std::optional<IndexPath> selected_;
    std::weak_ptr<UICollectionViewCell> held_;  // highlighted under the finger
    bool slidOff_ = false;  // the finger left its item: lifting it selects nothing
    void releaseHeld();
};

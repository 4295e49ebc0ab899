#pragma once
// What places the items of a collection view. The view asks its layout to prepare() whenever
// the layout was invalidated (or the view's width changed), then reads the content size and the
// frame of each item.

#include <memory>
#include <vector>

#include "coregraphics/CGGeometry.h"
#include "foundation/NSObject.h"
#include "uikit/IndexPath.h"

class UICollectionView;

class UICollectionViewLayout : public NSObject {
public:
    VM_CLASS(UICollectionViewLayout, NSObject)

    // Asks the collection view (if any) to lay its items out afresh.
    void invalidateLayout();
    bool isValid() const { return valid_; }

    std::shared_ptr<UICollectionView> collectionView() const { return collectionView_.lock(); }

    // Works the items' places out; the default places nothing.
    virtual void prepare() { valid_ = true; }
    virtual CGSize collectionViewContentSize() const { return {}; }
    // The frame of every item, by section then item.
    virtual const std::vector<std::vector<CGRect>>& itemFrames() const {
        static const std::vector<std::vector<CGRect>> none;
        return none;
    }

protected:
    bool valid_ = false;

private:
    friend class UICollectionView;
    std::weak_ptr<UICollectionView> collectionView_;
};

/*
 * Marks a layout stale and asks its collection view, if any, for a layout pass.
 */
#include "uikit/UICollectionViewLayout.h"

#include "uikit/UICollectionView.h"

VM_REGISTER_CLASS(UICollectionViewLayout, NSObject) {}

void UICollectionViewLayout::invalidateLayout() {
    valid_ = false;
    if (auto view = collectionView()) view->setNeedsLayout();
}

#pragma once
// The flow layout: items in lines across the scrolling direction (rows for vertical scrolling),
// sections one after the other. A line takes as many items as fit between the section insets
// with at least the inter-item spacing; the spare room of a line goes evenly between its items
// (its first and last touch the insets), the last line of a section too, as on the platform; a
// line of one item sits in the middle. Lines are the minimum line spacing apart and as tall as
// their tallest item; items sit centred across their line.
//
// Sizes come from the delegate's sizeForItemAt when it has one
// (UICollectionViewDelegateFlowLayout), else from itemSize.

#include <vector>

#include "uikit/UICollectionViewLayout.h"

enum class UICollectionViewScrollDirection : int { vertical = 0, horizontal = 1 };

class UICollectionViewFlowLayout : public UICollectionViewLayout {
public:
    VM_CLASS(UICollectionViewFlowLayout, UICollectionViewLayout)

    UICollectionViewScrollDirection scrollDirection = UICollectionViewScrollDirection::vertical;
    CGSize itemSize{50, 50};
    CGFloat minimumInteritemSpacing = 10;
    CGFloat minimumLineSpacing = 10;
    UIEdgeInsets sectionInset;

    // Reads {"scrollDirection": "vertical", "itemSize": [w, h], "minimumInteritemSpacing": n,
    // "minimumLineSpacing": n, "sectionInset": [top, left, bottom, right]}; false (with the
    // first bad key in badKey) when a key is unknown or its value is not of the right kind.
    bool configure(const AnyMap& values, std::string* badKey = nullptr);

    // UICollectionViewLayout
    void prepare() override;
    CGSize collectionViewContentSize() const override { return contentSize_; }
    const std::vector<std::vector<CGRect>>& itemFrames() const override { return frames_; }

private:
    CGSize contentSize_;
    std::vector<std::vector<CGRect>> frames_;
};

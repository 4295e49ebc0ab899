/*
 * Computes item frames and the total content size for a layout that fills lines greedily.
 * prepare() pulls counts and sizes from the collection view and its delegate, packs each section
 * line by line, and leaves the result in frames_ and contentSize_ for the view to read.
 * configure() sets the public fields from a map and then invalidates; code that assigns those
 * fields directly has to call invalidateLayout() itself.
 */
#include "uikit/UICollectionViewFlowLayout.h"

#include <algorithm>

#include "uikit/PropertyValues.h"
#include "uikit/UICollectionView.h"

VM_REGISTER_CLASS(UICollectionViewFlowLayout, UICollectionViewLayout) {}

namespace {
// Along the scrolling direction ("main") and across it ("cross"), so one routine serves both.
struct Oriented {
    bool vertical;
    CGFloat cross(CGSize s) const { return vertical ? s.width : s.height; }
    CGFloat main(CGSize s) const { return vertical ? s.height : s.width; }
    // Turns line coordinates back into a rectangle: crossPos 10 and mainPos 60 give x 10, y 60
    // when vertical, but x 60, y 10 when horizontal.
    CGRect rect(CGFloat crossPos, CGFloat mainPos, CGFloat crossLen, CGFloat mainLen) const {
        return vertical ? CGRect{crossPos, mainPos, crossLen, mainLen}
                        : CGRect{mainPos, crossPos, mainLen, crossLen};
    }
};
}  // namespace

bool UICollectionViewFlowLayout::configure(const AnyMap& values, std::string* badKey) {
    for (const auto& [key, value] : values) {
        // Stays false for an unknown key as well as for a value of the wrong kind, so both end at
        // the check below.
        bool ok = false;
        if (key == "scrollDirection") {
            static const std::vector<std::pair<std::string, UICollectionViewScrollDirection>>
                names = {{"vertical", UICollectionViewScrollDirection::vertical},
                         {"horizontal", UICollectionViewScrollDirection::horizontal}};
            auto d = PropertyValues::enumeration(value, names);
            if ((ok = d.has_value())) scrollDirection = *d;
        } else if (key == "itemSize") {
            auto size = PropertyValues::size(value);
            if ((ok = size.has_value())) itemSize = *size;
        } else if (key == "minimumInteritemSpacing") {
            auto n = value.asReal();
            if ((ok = n.has_value())) minimumInteritemSpacing = *n;
        } else if (key == "minimumLineSpacing") {
            auto n = value.asReal();
            if ((ok = n.has_value())) minimumLineSpacing = *n;
        } else if (key == "sectionInset") {
            auto insets = PropertyValues::insets(value);
            if ((ok = insets.has_value())) sectionInset = *insets;
        }
        if (!ok) {
            if (badKey) *badKey = key;
            return false;
        }
    }
    invalidateLayout();
    return true;
}

void UICollectionViewFlowLayout::prepare() {
    // Set before the delegate is asked for sizes, so an invalidateLayout() made from inside
    // sizeForItemAt clears it again and is not lost.
    valid_ = true;
    frames_.clear();
    contentSize_ = {};
    auto view = collectionView();
    if (!view) return;
    const Oriented o{scrollDirection == UICollectionViewScrollDirection::vertical};
    const UIEdgeInsets ci = view->contentInset();
    const CGSize box = view->bounds().size;
    // The room across the scrolling direction, inside the view's content insets.
    const CGFloat across =
        o.vertical ? box.width - ci.left - ci.right : box.height - ci.top - ci.bottom;
    const CGFloat insetLead = o.vertical ? sectionInset.left : sectionInset.top;
    const CGFloat insetTrail = o.vertical ? sectionInset.right : sectionInset.bottom;
    const CGFloat insetBefore = o.vertical ? sectionInset.top : sectionInset.left;
    const CGFloat insetAfter = o.vertical ? sectionInset.bottom : sectionInset.right;
    // For a view 320 wide with section insets of 10 on each side and no content insets, the room
    // is 300. Insets larger than the view leave 0, not a negative length.
    const CGFloat room = std::max(0.0, across - insetLead - insetTrail);
    auto sizer = view->flowLayoutDelegate();

    CGFloat pos = 0;  // along the scrolling direction
    const int64_t sections = view->numberOfSections();
    for (int64_t s = 0; s < sections; ++s) {
        std::vector<CGSize> sizes;
        const int64_t count = view->numberOfItems(s);
        for (int64_t i = 0; i < count; ++i) {
            CGSize sz = sizer ? sizer->sizeForItemAt(*view, *this, {i, s}) : itemSize;
            sizes.push_back({std::max(0.0, sz.width), std::max(0.0, sz.height)});
        }
        // One rectangle per item, filled in by index below. An empty section skips the loop but
        // still takes up its two insets and still adds an empty list, so positions in frames_
        // match section numbers.
        std::vector<CGRect> frames(sizes.size());
        pos += insetBefore;
        size_t i = 0;
        bool firstLine = true;
        while (i < sizes.size()) {
            // Fill one line.
            size_t end = i;
            CGFloat used = 0;
            while (end < sizes.size()) {
                CGFloat add = o.cross(sizes[end]) + (end > i ? minimumInteritemSpacing : 0);
                // The first item of a line is taken even when it is wider than the room, so each
                // line holds at least one item and the outer loop moves on. With room 300, items
                // 90 wide and spacing 10, the line grows to 90, 190, 290; a fourth item would need
                // 390 and starts the next line.
                if (end > i && used + add > room) break;
                used += add;
                ++end;
            }
            if (!firstLine) pos += minimumLineSpacing;
            firstLine = false;
            CGFloat lineMain = 0;
            CGFloat itemsCross = 0;
            for (size_t k = i; k < end; ++k) {
                lineMain = std::max(lineMain, o.main(sizes[k]));
                itemsCross += o.cross(sizes[k]);
            }
            const size_t n = end - i;
            CGFloat gap = minimumInteritemSpacing;
            CGFloat c = insetLead;
            // Those three items leave 300 - 270 = 30, so the gap is 15 and they start at 10, 115
            // and 220, the last ending at 310 on the trailing inset. A lone item of 90 starts at
            // 10 + 105 = 115; one wider than the room starts at the leading inset.
            if (n > 1)
                gap = std::max(minimumInteritemSpacing,
                               (room - itemsCross) / static_cast<CGFloat>(n - 1));
            else
                c += std::max(0.0, (room - itemsCross) / 2);
            for (size_t k = i; k < end; ++k) {
                CGFloat m = pos + (lineMain - o.main(sizes[k])) / 2;
                frames[k] = o.rect(c, m, o.cross(sizes[k]), o.main(sizes[k]));
                c += o.cross(sizes[k]) + gap;
            }
            pos += lineMain;
            i = end;
        }
        pos += insetAfter;
        frames_.push_back(std::move(frames));
    }
    // Across the scrolling direction the content takes the whole width inside the content insets,
    // however little the items fill; along it, pos has summed the lines, spacings and insets of
    // all sections.
    contentSize_ =
        o.vertical ? CGSize{std::max(0.0, across), pos} : CGSize{pos, std::max(0.0, across)};
}

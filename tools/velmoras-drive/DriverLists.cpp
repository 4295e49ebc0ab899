/*
 * Finds the cell a script names by a flat number, and turns input texts and mail contents into
 * values for the driver. For a cell, it takes the first table or collection view in the tree, lays
 * it out, converts the number to a section and row, scrolls that row into the bounds and only then
 * asks for the cell. A missing list or a number past the last row gives null before any scrolling.
 */
#include "DriverLists.h"

#include <algorithm>
#include <functional>

#include "messageui/MFMailComposeViewController.h"
#include "uikit/UICollectionView.h"
#include "uikit/UICollectionViewCell.h"
#include "uikit/UITableView.h"
#include "uikit/UITableViewCell.h"
#include "uikit/UITextField.h"
#include "uikit/UITextView.h"

namespace DriverLists {

namespace {
// Depth-first: a view is tested before its subviews, so an outer list wins over one nested in it.
// A hidden view rules out its whole subtree.
template <class T>
std::shared_ptr<T> firstOf(const std::shared_ptr<UIView>& root) {
    if (!root || root->isHidden()) return nullptr;
    if (auto t = std::dynamic_pointer_cast<T>(root)) return t;
    for (const auto& s : root->subviews()) {
        if (auto t = firstOf<T>(s)) return t;
    }
    return nullptr;
}

// The flat index N as a section and a row.
template <class Count>
std::optional<IndexPath> place(size_t index, int64_t sections, Count rowsIn) {
    // With sections of 3 and 2 rows, index 4 leaves 1 after the first section and gives row 1 of
    // section 1. An empty section is stepped over.
    int64_t left = static_cast<int64_t>(index);
    for (int64_t s = 0; s < sections; ++s) {
        int64_t rows = rowsIn(s);
        if (left < rows) return IndexPath(left, s);
        left -= rows;
    }
    return std::nullopt;
}

// Moves the content so the rectangle (in content coordinates) is inside the visible bounds.
void reveal(UIScrollView& scroll, const CGRect& rect) {
    auto b = scroll.bounds();
    CGPoint offset = b.origin;
    if (rect.maxY() > b.maxY()) offset.y = rect.maxY() - b.height();
    // Comes after the far-edge test so the near edge wins for a rectangle taller than the bounds:
    // with bounds 0 to 100 and a rectangle from 120 to 300, y becomes 200, then 120.
    if (rect.minY() < offset.y) offset.y = rect.minY();
    if (rect.maxX() > b.maxX()) offset.x = rect.maxX() - b.width();
    if (rect.minX() < offset.x) offset.x = rect.minX();
    if (offset != b.origin) {
        scroll.setContentOffset(offset, false);
        scroll.layoutIfNeeded();
    }
}
}  // namespace

std::shared_ptr<UIView> rowView(const std::shared_ptr<UIView>& root, size_t index, bool table) {
    if (table) {
        auto t = firstOf<UITableView>(root);
        if (!t) return nullptr;
        t->layoutIfNeeded();
        auto at =
            place(index, t->numberOfSections(), [&](int64_t s) { return t->numberOfRows(s); });
        if (!at) return nullptr;
        reveal(*t, t->rectForRow(*at));
        return t->cellForRow(*at);
    }
    auto c = firstOf<UICollectionView>(root);
    if (!c) return nullptr;
    c->layoutIfNeeded();
    auto at = place(index, c->numberOfSections(), [&](int64_t s) { return c->numberOfItems(s); });
    if (!at) return nullptr;
    reveal(*c, c->frameForItem(*at));
    return c->cellForItem(*at);
}

std::optional<std::string> textOf(const UIView& view) {
    if (auto f = dynamic_cast<const UITextField*>(&view)) {
        // An empty input gives none, just like a view that is no text input.
        if (!f->text().empty()) return f->text();
        return std::nullopt;
    }
    if (auto t = dynamic_cast<const UITextView*>(&view)) {
        if (!t->text().empty()) return t->text();
    }
    return std::nullopt;
}

namespace {
Any addressList(const std::vector<std::string>& addresses) {
    AnyList out;
    for (const auto& a : addresses) out.push_back(Any(a));
    return Any(out);
}
}  // namespace

AnyList sentMails() {
    AnyList out;
    for (const auto& m : MFMailComposeViewController::sentMails()) {
        out.push_back(Any(AnyMap{{"t", Any(m.t)},
                                 {"to", addressList(m.to)},
                                 {"subject", Any(m.subject)},
                                 {"body", Any(m.body)}}));
    }
    return out;
}

Any composerState(const MFMailComposeViewController& composer) {
    return Any(AnyMap{{"to", addressList(composer.toRecipients())},
                      {"subject", Any(composer.subject())},
                      {"body", Any(composer.messageBody())}});
}

}  // namespace DriverLists

#pragma once
// What a tap on a row or an item does to the selection of a list, for the table and the
// collection view alike: another one that was selected is deselected first and the delegate
// told, then the tapped one is selected and the delegate told (again, if it was selected
// already). The list's own select and deselect members do the work; they tell the delegate
// nothing, as on the platform, so this does.

#include <optional>

#include "uikit/IndexPath.h"

template <class List, class Delegate, class Position>
struct ListSelection {
    void (List::*select)(const std::optional<IndexPath>&, bool, Position);
    void (List::*deselect)(const IndexPath&, bool);
    void (Delegate::*didSelect)(List&, const IndexPath&);
    void (Delegate::*didDeselect)(List&, const IndexPath&);

    // selected: the list's selection as it stands.
    void tap(List& list, const std::optional<IndexPath>& selected, const IndexPath& tapped) const {
        auto keep = list.template self<List>();
        auto delegate = list.delegate();
        if (selected && selected != tapped) {
            IndexPath old = *selected;  // deselecting clears what `selected` refers to
            (list.*deselect)(old, false);
            if (delegate) ((*delegate).*didDeselect)(list, old);
        }
        (list.*select)(tapped, false, Position::none);
        if (delegate) ((*delegate).*didSelect)(list, tapped);
    }
};

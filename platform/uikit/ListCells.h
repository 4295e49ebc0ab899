#pragma once
// The cells of a list, shared by the table and the collection view: the ones in view, by index
// path, and the ones given back, by reuse identifier, which come out again (after
// prepareForReuse()) before any new one is made from what the identifier is registered with
// (an interface file or a class, the later registration replacing the earlier). Built for the
// two cell types of the lists; the faults name the kind of cell and where in the list it was
// wanted ("row", "item").

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uikit/IndexPath.h"

class UINib;
class UITableViewCell;
class UICollectionViewCell;

template <class Cell>
class ListCells {
public:
    // cellKind: "table view cell"; place: "row".
    ListCells(std::string cellKind, std::string place);

    // ---- handing cells out ------------------------------------------------------------------
    // A null file forgets what the identifier had.
    void registerNib(const std::shared_ptr<UINib>& nib, const std::string& identifier);
    void registerClass(const std::string& className, const std::string& identifier);
    // A given-back cell, prepared for reuse, or a new one; null when nothing is registered.
    std::shared_ptr<Cell> dequeue(const std::string& identifier);
    // The same, for a place in the list; nothing registered is a fault of the program.
    std::shared_ptr<Cell> dequeue(const std::string& identifier, const IndexPath& at);

    // ---- the cells in view ------------------------------------------------------------------
    std::shared_ptr<Cell> visibleCell(const IndexPath& at) const;  // or null
    std::vector<std::shared_ptr<Cell>> visibleCells() const;
    std::vector<IndexPath> visibleIndexPaths() const;
    std::optional<IndexPath> indexPath(const Cell& cell) const;
    void setVisible(const IndexPath& at, const std::shared_ptr<Cell>& cell);
    // Every cell in view is given back (the list forgets its rows).
    void enqueueVisible();
    // The cells in view at places not wanted any more are given back, so that the places that
    // come into view can have them.
    void enqueueVisibleExcept(const std::vector<IndexPath>& wanted);
    // A layout pass of the list: gives back the cells of places not wanted any more (before new
    // places ask for cells), then frames a cell at each wanted place, asking `make` for a
    // missing one (a null answer gets a plain cell; without a data source the pass stops at the
    // first missing cell). A cell new to its place gets `prepare` (its selection and
    // highlight), goes beneath the list's other subviews, then gets `willDisplay`.
    template <class List, class Make, class FrameOf, class Prepare, class WillDisplay>
    void layOut(List& list, const std::vector<IndexPath>& wanted, bool canMake, Make make,
                FrameOf frameOf, Prepare prepare, WillDisplay willDisplay) {
        enqueueVisibleExcept(wanted);
        for (const auto& ip : wanted) {
            auto cell = visibleCell(ip);
            bool fresh = !cell;
            if (fresh) {
                if (!canMake) break;
                cell = make(ip);
                if (!cell) cell = std::make_shared<Cell>();
                setVisible(ip, cell);
            }
            cell->setFrame(frameOf(ip));
            if (fresh) {
                prepare(*cell, ip);
                if (cell->superview().get() != &list) list.insertSubview(cell, 0);
                willDisplay(*cell, ip);
            }
        }
    }

private:
    std::shared_ptr<Cell> make(const std::string& identifier);
    // Takes the cell out of the list's view and keeps it for its identifier (a cell without one
    // is let go).
    void enqueue(const std::shared_ptr<Cell>& cell);

    std::string cellKind_;
    std::string place_;
    std::map<std::string, std::shared_ptr<UINib>> nibs_;
    std::map<std::string, std::string> classes_;
    std::map<std::string, std::vector<std::shared_ptr<Cell>>> reusePool_;
    std::map<IndexPath, std::shared_ptr<Cell>> visible_;
};

extern template class ListCells<UITableViewCell>;
extern template class ListCells<UICollectionViewCell>;

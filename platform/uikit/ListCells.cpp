/*
 * Hands out list cells by reuse identifier and records which cell stands at which index path. A
 * cell goes round in a circle: dequeue() takes it from the pool or has it made, setVisible()
 * enters it in the visible map, and the enqueue methods return it to the pool. Places no longer
 * wanted must be given up before new ones ask, or the pool has nothing to offer them.
 */
#include "uikit/ListCells.h"

#include <algorithm>
#include <utility>

#include "uikit/UICollectionViewCell.h"
#include "uikit/UINib.h"
#include "uikit/UITableViewCell.h"

template <class Cell>
ListCells<Cell>::ListCells(std::string cellKind, std::string place)
    : cellKind_(std::move(cellKind)), place_(std::move(place)) {}

// ---- handing cells out ----------------------------------------------------------------------

template <class Cell>
void ListCells<Cell>::registerNib(const std::shared_ptr<UINib>& nib,
                                  const std::string& identifier) {
    // An identifier is in at most one of the two maps. A null file empties both, so make() then
    // answers null, though cells already pooled still come out.
    classes_.erase(identifier);
    if (nib)
        nibs_[identifier] = nib;
    else
        nibs_.erase(identifier);
}

template <class Cell>
void ListCells<Cell>::registerClass(const std::string& className, const std::string& identifier) {
    // make() looks in nibs_ first, so an entry left there would hide the class.
    nibs_.erase(identifier);
    classes_[identifier] = className;
}

template <class Cell>
std::shared_ptr<Cell> ListCells<Cell>::make(const std::string& identifier) {
    std::shared_ptr<Cell> cell;
    if (auto nib = nibs_.find(identifier); nib != nibs_.end()) {
        cell = std::dynamic_pointer_cast<Cell>(nib->second->instantiateView());
        if (!cell)
            fatalProgramError("the interface file '" + nib->second->name() +
                              "' registered for the cell '" + identifier + "' does not hold a " +
                              cellKind_);
    } else if (auto cls = classes_.find(identifier); cls != classes_.end()) {
        cell = ClassRegistry::create<Cell>(cls->second);
        if (!cell)
            fatalProgramError("the class '" + cls->second + "' registered for the cell '" +
                              identifier + "' is not a " + cellKind_);
    } else {
        return nullptr;
    }
    // enqueue() files the cell under this identifier; without it the cell would be dropped instead
    // of pooled.
    cell->setReuseIdentifier(identifier);
    return cell;
}

template <class Cell>
std::shared_ptr<Cell> ListCells<Cell>::dequeue(const std::string& identifier) {
    auto& pool = reusePool_[identifier];
    if (!pool.empty()) {
        // The cell given back last comes out first. The pointer is copied because pop_back()
        // destroys the pool's own.
        auto cell = pool.back();
        pool.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    return make(identifier);
}

template <class Cell>
std::shared_ptr<Cell> ListCells<Cell>::dequeue(const std::string& identifier, const IndexPath& at) {
    auto cell = dequeue(identifier);
    if (!cell)
        fatalProgramError("no cell is registered for the reuse identifier '" + identifier + "' (" +
                          place_ + " " + std::to_string(at.row) + " of section " +
                          std::to_string(at.section) + ")");
    return cell;
}

template <class Cell>
void ListCells<Cell>::enqueue(const std::shared_ptr<Cell>& cell) {
    cell->removeFromSuperview();
    if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(cell);
}

// ---- the cells in view ----------------------------------------------------------------------

template <class Cell>
std::shared_ptr<Cell> ListCells<Cell>::visibleCell(const IndexPath& at) const {
    auto it = visible_.find(at);
    return it == visible_.end() ? nullptr : it->second;
}

template <class Cell>
std::vector<std::shared_ptr<Cell>> ListCells<Cell>::visibleCells() const {
    std::vector<std::shared_ptr<Cell>> out;
    // Map order, the same as in visibleIndexPaths(), so the two results match entry by entry while
    // the map is unchanged.
    for (const auto& [ip, cell] : visible_) out.push_back(cell);
    return out;
}

template <class Cell>
std::vector<IndexPath> ListCells<Cell>::visibleIndexPaths() const {
    std::vector<IndexPath> out;
    for (const auto& [ip, cell] : visible_) out.push_back(ip);
    return out;
}

template <class Cell>
std::optional<IndexPath> ListCells<Cell>::indexPath(const Cell& cell) const {
    for (const auto& [ip, c] : visible_)
        if (c.get() == &cell) return ip;
    return std::nullopt;
}

template <class Cell>
void ListCells<Cell>::setVisible(const IndexPath& at, const std::shared_ptr<Cell>& cell) {
    // A cell already at this place is replaced without going to the pool; layOut() calls this only
    // where visibleCell() found none.
    visible_[at] = cell;
}

template <class Cell>
void ListCells<Cell>::enqueueVisible() {
    // The list holds none of them any more by the time they leave its view.
    auto cells = visible_;
    visible_.clear();
    for (auto& [ip, cell] : cells) enqueue(cell);
}

// With rows 3, 4 and 5 in view and 4, 5 and 6 wanted, row 3's cell goes to the pool, where row 6
// can take it if it asks for the same identifier.
template <class Cell>
void ListCells<Cell>::enqueueVisibleExcept(const std::vector<IndexPath>& wanted) {
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (std::find(wanted.begin(), wanted.end(), it->first) == wanted.end()) {
            auto cell = it->second;
            // Erasing invalidates the iterator, so the loop goes on from the one erase() returns
            // and steps forward only past kept cells.
            it = visible_.erase(it);
            enqueue(cell);
        } else {
            ++it;
        }
    }
}

// The two cell types the lists use; the members are defined here only.
template class ListCells<UITableViewCell>;
// Another cell type needs its own line here, since other files see only the declarations of these
// members.
template class ListCells<UICollectionViewCell>;

#pragma once
// One tile of the home grid: a category's picture and name, laid out by the interface file
// "HomeCollCell" and reused under the same identifier.

#include <memory>

#include "uikit/UICollectionViewCell.h"

class CategoryDataModel;
class UIImageView;
class UILabel;

class HomeCollCell : public UICollectionViewCell {
public:
    VM_CLASS(HomeCollCell, UICollectionViewCell)

    static constexpr const char* reuseIdentifier = "HomeCollCell";

    // Shows the category's name and picture. A picture missing from the bundle leaves the tile
    // without one and prints the category's name, so the gap can be traced.
    virtual void configure(const std::shared_ptr<CategoryDataModel>& with);

    // ---- outlets (weak; connected by the interface file) --------------------------------------
    Outlet<UILabel> lblName{"lblName"};
    Outlet<UIImageView> imgCategory{"imgCategory"};
};

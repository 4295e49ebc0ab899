#pragma once
// One row of the other-apps list: the app's icon, name and one-line description. The list
// screen fills it.

#include "uikit/UITableViewCell.h"

class UIImageView;
class UILabel;

class ExploreAppsCell : public UITableViewCell {
public:
    VM_CLASS(ExploreAppsCell, UITableViewCell)

    static constexpr const char* reuseIdentifier = "ExploreAppsCell";

    Outlet<UILabel> lblTitle{"lblTitle"};
    Outlet<UILabel> lblDesc{"lblDesc"};
    Outlet<UIImageView> imgApp{"imgApp"};
};

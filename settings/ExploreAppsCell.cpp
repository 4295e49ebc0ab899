/*
 * Ties the row's three outlets to the names its interface file uses for them.
 */
#include "settings/ExploreAppsCell.h"

#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"

VM_REGISTER_CLASS(ExploreAppsCell, UITableViewCell) {
    c.outlet("lblTitle", &ExploreAppsCell::lblTitle);
    c.outlet("lblDesc", &ExploreAppsCell::lblDesc);
    c.outlet("imgApp", &ExploreAppsCell::imgApp);
}

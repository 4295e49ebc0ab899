/*
 * Shows the bundled list of apps in a table and opens the store link of a tapped row. Connecting
 * the table registers the row's cell, viewDidLoad then fills arrAppsData and links_, and a queued
 * reload makes the table ask for its rows. The two vectors share one index, so reordering or
 * filtering one means doing the same to the other.
 */
#include "settings/ExploreAppsVC.h"

#include "foundation/DispatchQueue.h"
#include "kit/AppColors.h"
#include "kit/ScreenHelpers.h"
#include "services/GlobalValues.h"
#include "settings/ExploreAppsCell.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"

VM_REGISTER_CLASS(ExploreAppsVC, ParentViewController) {
    c.outlet("tblApps", &ExploreAppsVC::connectTblApps);
}

void ExploreAppsVC::connectTblApps(const std::shared_ptr<UITableView>& table) {
    tblApps = table;
    // registerCell dereferences the outlet, so a null table must not get that far.
    if (table) registerCell();
}

void ExploreAppsVC::registerCell() {
    registerCellNib<ExploreAppsCell>(*tblApps);
}

void ExploreAppsVC::viewDidLoad() {
    ParentViewController::viewDidLoad();
    setupNavigationBar("Explore Apps", true);
    setLeftBarButton("Done");
    auto apps = PromotedApps::loadFromBundle();
    arrAppsData.insert(arrAppsData.end(), apps.rows.begin(), apps.rows.end());
    links_ = std::move(apps.links);
    auto self = this->self<ExploreAppsVC>();
    // Runs on a later turn of the main queue, after viewDidLoad has returned; the captured shared
    // pointer keeps the screen alive until then.
    mainQueue().async([self] {
        self->tblApps->setContentInset({insetAbove, 0, 0, 0});
        self->tblApps->reloadData();
    });
}

void ExploreAppsVC::leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>&) {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

int64_t ExploreAppsVC::numberOfRowsInSection(UITableView&, int64_t) {
    return static_cast<int64_t>(arrAppsData.size());
}

double ExploreAppsVC::heightForRowAt(UITableView&, const IndexPath&) {
    return rowHeight;
}

std::shared_ptr<UITableViewCell> ExploreAppsVC::cellForRowAt(UITableView& tableView,
                                                             const IndexPath& indexPath) {
    auto cell = dequeueCell<ExploreAppsCell>(tableView);
    auto row = static_cast<size_t>(indexPath.row);
    // The table gets a blank cell rather than null when none can be had or the row is out of
    // range. A negative row turns into a huge size_t and fails the same test.
    if (!cell || row >= arrAppsData.size()) return std::make_shared<UITableViewCell>();
    const AppDataModel& app = arrAppsData[row];
    cell->lblTitle->setText(app.title);
    cell->lblDesc->setText(app.desc);
    cell->lblTitle->setTextColor(gradientPatternColor(cell->lblTitle->frame().size));
    cell->lblDesc->setTextColor(gradientPatternColor(cell->lblDesc->frame().size));
    cell->imgApp->setImage(UIImage::named(app.image));
    return cell;
}

void ExploreAppsVC::didSelectRowAt(UITableView&, const IndexPath& indexPath) {
    openPromotedApp(indexPath.row);
}

void ExploreAppsVC::openPromotedApp(int64_t at) {
    // The order of the tests matters: the sign before the cast, the size before the indexing. With
    // six links, -1 and 6 stop here, and so does 2 if that row has no link.
    if (at < 0 || static_cast<size_t>(at) >= links_.size() || !links_[at]) return;
    openOutsideWhenAble(*links_[at]);
}

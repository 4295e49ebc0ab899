#pragma once
// The list of the maker's other apps: a tap on a row opens that app's store page outside the
// game. No code opens this screen; an interface file reaches it (ExploreApps.json holds it in a
// styled navigation controller), and its "Done" pops it off the stack that holds it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ParentViewController.h"
#include "settings/AppDataModel.h"
#include "uikit/UITableView.h"

class UIBarButtonItem;

class ExploreAppsVC : public ParentViewController,
                      public UITableViewDataSource,
                      public UITableViewDelegate {
public:
    VM_CLASS(ExploreAppsVC, ParentViewController)

    static constexpr double rowHeight = 150;
    static constexpr double insetAbove = 10;

    // ---- UIViewController -----------------------------------------------------------------------
    void viewDidLoad() override;

    // ---- ParentViewController
    // --------------------------------------------------------------------- Pops the screen when a
    // navigation controller holds it; otherwise nothing.
    void leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>& sender) override;

    // ---- UITableViewDataSource / UITableViewDelegate -------------------------------------------
    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView,
                                                  const IndexPath& indexPath) override;
    double heightForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    // Opens the row's store page; the row stays selected.
    void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) override;

    void openPromotedApp(int64_t at);

    // ---- fields
    // -------------------------------------------------------------------------------------
    Outlet<UITableView> tblApps{"tblApps"};
    std::vector<AppDataModel> arrAppsData;  // filled once, when the view loads

    // The outlet's connection registers the row's interface file.
    void connectTblApps(const std::shared_ptr<UITableView>& table);
    void registerCell();

private:
    std::vector<std::optional<std::string>> links_;  // links_[r] goes with arrAppsData[r]
};

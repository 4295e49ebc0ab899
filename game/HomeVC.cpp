/*
 * Fills the category grid, runs the branding banner and leads a tapped tile to its round set-up
 * screen. Loading the view copies the category list, and from then on a tile's row is its index in
 * that copy, from drawing the tile to opening it. A tap goes straight to openCategory or takes its
 * index through the popup, which gets this screen as its delegate. The banner is filled in two
 * asynchronous steps, first the document with the links and then the picture, and its visibility
 * is settled only after the second.
 */
#include "game/HomeVC.h"

#include "content/CategoryDataModel.h"
#include "foundation/URL.h"
#include "foundation/UserDefaults.h"
#include "game/HomeCollCell.h"
#include "game/RatingAlert.h"
#include "game/StartVC.h"
#include "hosted/QuerySnapshot.h"
#include "hosted/RemoteConfig.h"
#include "kit/AppServices.h"
#include "kit/DeviceValues.h"
#include "kit/ScreenHelpers.h"
#include "kit/WindowValues.h"
#include "services/AddressSettings.h"
#include "services/AnalyticsEvents.h"
#include "services/FirebaseService.h"
#include "services/GlobalValues.h"
#include "services/LocalSettings.h"
#include "uikit/UIApplication.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIImageView.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"

VM_REGISTER_CLASS(HomeVC, ParentViewController) {
    // Connected through the setter, not the field, because the tile's interface file has to be
    // registered before cellForItemAt first dequeues a tile.
    c.outlet("collThems", &HomeVC::setCollThems);
    c.outlet("imgBrandImage", &HomeVC::imgBrandImage);
    c.outlet("viewBranding", &HomeVC::viewBranding);
    c.action("btnClose:", &HomeVC::btnClose);
    c.action("btnGoToAppStore:", &HomeVC::btnGoToAppStore);
}

namespace {
// The gap the flow layout leaves between the two columns.
constexpr CGFloat tileGap = 10;
constexpr CGFloat phoneTileHeight = 216;
constexpr CGFloat padTileHeight = 350;
// Room under the last row, so the banner at the bottom never hides a tile for good.
constexpr CGFloat gridBottomInset = 200;
}  // namespace

void HomeVC::setCollThems(const std::shared_ptr<UICollectionView>& collectionView) {
    collThems = collectionView;
    if (!collectionView) return;
    registerCellNib<HomeCollCell>(*collectionView);
}

void HomeVC::viewDidLoad() {
    ParentViewController::viewDidLoad();
    setupView();
}

void HomeVC::setupView() {
    setupNavigationBar("Velmoras", true);
    navigationItem()->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(
        settingsGlyph, UIBarButtonItemStyle::done, self(), "leftBarButtonClickedWithSender:"));
    navigationItem()->setRightBarButtonItem(std::make_shared<UIBarButtonItem>(
        "HELP US", UIBarButtonItemStyle::done, self(), "rightBarButtonClickedWithSender:"));

    auto delegate = appServices();
    // Without app services the list is empty, so the grid shows no tiles instead of failing.
    arrCategories =
        delegate ? delegate->allAffirmations() : std::vector<std::shared_ptr<CategoryDataModel>>{};

    // The insets run top, left, bottom, right, so only the bottom edge gets extra scrolling room.
    collThems->setContentInset(UIEdgeInsets{0, 0, gridBottomInset, 0});

    // The completion holds the screen until it has run, even after a rebuilt root replaced it.
    auto screen = self<HomeVC>();
    FirebaseService::shared().fetchBranding(
        [screen](std::shared_ptr<QuerySnapshot> snapshot, std::optional<HostedError> error) {
            screen->handleBrandingSnapshot(snapshot, error);
        });
}

// ---- the branding banner ------------------------------------------------------------------------

void HomeVC::handleBrandingSnapshot(const std::shared_ptr<QuerySnapshot>& snapshot,
                                    const std::optional<HostedError>&) {
    // The gateway has already printed a failed read; it hands over no snapshot then.
    if (!snapshot || snapshot->isEmpty()) return;
    // Taking the first document relies on the check above, since front() on an empty list is
    // undefined.
    const AnyMap& data = snapshot->documents().front().data();
    appUrl = stringValue(brandingAppUrlKey, data);
    imgUrl = stringValue(brandingImageUrlKey, data);
    auto url = URL::fromString(imgUrl);

    // The completion holds the screen, so a home screen replaced meanwhile still gets its
    // picture on its own banner.
    auto screen = self<HomeVC>();
    ImageLoader::shared().setImage(
        imgBrandImage.get(), url, nullptr,
        [screen](std::shared_ptr<UIImage> image, std::optional<HostedError> error,
                 ImageLoader::CacheType cacheType, std::optional<URL> link) {
            screen->brandImageLoaded(image, error, cacheType, link);
        });
}

void HomeVC::brandImageLoaded(const std::shared_ptr<UIImage>& image,
                              const std::optional<HostedError>&, ImageLoader::CacheType,
                              const std::optional<URL>&) {
    imgBrandImage->setImage(image);
    const bool show =
        RemoteConfig::remoteConfig().configValue(FirebaseService::showBrandingImageKey).boolValue();
    // The picture is already set here, but the banner keeps its present visibility when app
    // services rule the popup out. When there are no app services, the remote flag alone decides.
    if (auto delegate = appServices(); delegate && !delegate->showsHomePopup()) return;
    viewBranding->setHidden(!show);
}

void HomeVC::btnClose(const std::shared_ptr<NSObject>&) {
    FirebaseService::logEvent(AnalyticsEvents::exitedPopup, {});
    viewBranding->setHidden(true);
}

void HomeVC::btnGoToAppStore(const std::shared_ptr<NSObject>&) {
    FirebaseService::logEvent(AnalyticsEvents::clickedPopup, {});
    openOutside(appUrl);
}

void HomeVC::traitCollectionDidChange(const std::shared_ptr<UITraitCollection>& previous) {
    ParentViewController::traitCollectionDidChange(previous);
    // Without previous traits there is no change to react to, and an unconnected grid has no
    // layout to invalidate.
    if (!previous || !collThems) return;
    collThems->collectionViewLayout()->invalidateLayout();
}

// ---- bar buttons --------------------------------------------------------------------------------

void HomeVC::leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>&) {
    auto settings = loadFromNib("ProfileVC");
    // If the settings screen can't be loaded, the tap does nothing.
    if (!settings) return;
    present(std::make_shared<UINavigationController>(settings), true);
}

void HomeVC::rightBarButtonClicked(const std::shared_ptr<UIBarButtonItem>&) {
    FirebaseService::logEvent(AnalyticsEvents::helpUsClicked, {});
    showRatingAlertFor(*this);
}

void HomeVC::openWriteReview() {
    openOutside(writeReviewLinkLowerId());
}

// ---- the grid -----------------------------------------------------------------------------------

int64_t HomeVC::numberOfItemsInSection(UICollectionView&, int64_t) {
    return static_cast<int64_t>(arrCategories.size());
}

std::shared_ptr<UICollectionViewCell> HomeVC::cellForItemAt(UICollectionView& collectionView,
                                                            const IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<HomeCollCell>(
        collectionView.dequeueReusableCell(HomeCollCell::reuseIdentifier, indexPath));
    // The grid must get a cell for each row it asks about, so a failed cast gives a plain, empty
    // one.
    if (!cell) return std::make_shared<UICollectionViewCell>();
    cell->configure(arrCategories.at(static_cast<size_t>(indexPath.row)));
    return cell;
}

CGSize HomeVC::sizeForItemAt(UICollectionView& collectionView, UICollectionViewLayout&,
                             const IndexPath&) {
    // Two tiles and the gap fill the row exactly: a grid 390 points wide gives (390 - 10) * 0.5 =
    // 190, and 190 + 10 + 190 = 390.
    const CGFloat width = (collectionView.frame().size.width - tileGap) * 0.5;
    return CGSize{width, isPad() ? padTileHeight : phoneTileHeight};
}

void HomeVC::didSelectItemAt(UICollectionView&, const IndexPath& indexPath) {
    if (!shouldShowPowerUserPopup()) {
        openCategory(indexPath.row);
        return;
    }
    showPowerUserPopup(indexPath.row);
}

// ---- opening a category -------------------------------------------------------------------------

bool HomeVC::shouldShowPowerUserPopup() const {
    // The remote flag is tested first, so while it is off the stored value isn't looked at.
    if (!RemoteConfig::remoteConfig().configValue(FirebaseService::powerUserPopUpKey).boolValue()) {
        return false;
    }
    // Only the presence of a value counts, so even a stored false keeps the popup from showing.
    return userDefaults().objectForKey(LocalSettingsKeys::IsPowerUserShown).isNone();
}

void HomeVC::showPowerUserPopup(int64_t clickedIndex) {
    auto popup = loadFromNib("PowerUserVC");
    // The cast also gives null when the popup itself failed to load, so both cases reach the
    // fallback below. The raw pointer stays valid because popup owns the object.
    auto parameters = dynamic_cast<PowerUserVCParameters*>(popup.get());
    if (!parameters) {
        // A build without the popup still opens the category rather than swallowing the tap.
        openCategory(clickedIndex);
        return;
    }
    // Both values are set before the popup is presented, so it knows from the start whom to call
    // back and with which index.
    parameters->delegate = self<HomeVC>();
    parameters->clickedIndex = clickedIndex;

    if (auto top = topMostViewControllerOfKeyWindow()) top->present(popup, true);
}

void HomeVC::openCategory(int64_t at) {
    // The size is cast to a signed type so that a negative index compares correctly. With 5
    // categories, 0 to 4 open a screen, while -1 and 5 return here.
    if (at < 0 || at >= static_cast<int64_t>(arrCategories.size())) return;
    auto start = loadFromNib<StartVC>();
    // The category is handed over before the screen is presented, and it is the same shared record
    // the grid holds.
    start->categoryObj = arrCategories[static_cast<size_t>(at)];
    present(std::make_shared<UINavigationController>(start), true);
}

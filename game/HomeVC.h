#pragma once
// The home screen: the "Velmoras" bar with Settings on the left and HELP US on the right, the
// grid of category tiles in the order of the category list, and the branding banner's views.
// A tile opens the round set-up screen for its category; once per installation, while the
// remote flag asks for it, the thank-you popup comes first and opens the category when it has
// gone.
//
// The interface file "HomeVC" connects the grid's data source and delegate to this screen and
// gives it its flow layout. Each rebuild of the window's root makes a new home screen, which
// copies the category list afresh.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/URL.h"
#include "game/PowerUserVCDelegate.h"
#include "hosted/HostedError.h"
#include "hosted/ImageLoader.h"
#include "kit/ParentViewController.h"
#include "uikit/UICollectionView.h"

class CategoryDataModel;
class QuerySnapshot;
class UIBarButtonItem;
class UIImage;
class UIImageView;
class UIView;

class HomeVC : public ParentViewController,
               public UICollectionViewDataSource,
               public UICollectionViewDelegateFlowLayout,
               public PowerUserVCDelegate {
public:
    VM_CLASS(HomeVC, ParentViewController)

    // The title of the Settings button: one glyph of the symbol font (a gear).
    static constexpr const char* settingsGlyph = "\U00100307";
    // The banner document's fields: the banner's link and its picture's link.
    static constexpr const char* brandingAppUrlKey = "app_url";
    static constexpr const char* brandingImageUrlKey = "image_url";

    // ---- UIViewController ---------------------------------------------------------------------
    void viewDidLoad() override;
    // A rotation or size change asks every tile for its size again.
    void traitCollectionDidChange(const std::shared_ptr<UITraitCollection>& previous) override;

    // ---- ParentViewController -----------------------------------------------------------------
    void leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>& sender) override;  // Settings
    void rightBarButtonClicked(const std::shared_ptr<UIBarButtonItem>& sender) override;  // HELP US

    // ---- UICollectionViewDataSource -----------------------------------------------------------
    int64_t numberOfItemsInSection(UICollectionView& collectionView, int64_t section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView& collectionView,
                                                        const IndexPath& indexPath) override;

    // ---- UICollectionViewDelegate (through the flow-layout delegate) --------------------------
    void didSelectItemAt(UICollectionView& collectionView, const IndexPath& indexPath) override;

    // ---- UICollectionViewDelegateFlowLayout ---------------------------------------------------
    // Every tile alike: half the grid's width less the gap, and a fixed height per idiom.
    CGSize sizeForItemAt(UICollectionView& collectionView, UICollectionViewLayout& layout,
                         const IndexPath& indexPath) override;

    // ---- PowerUserVCDelegate ------------------------------------------------------------------
    // Opens the set-up screen for the category at that index of the grid; an index outside
    // the grid opens nothing.
    void openCategory(int64_t at) override;

    // True when the tap must show the thank-you popup first: the remote flag
    // "PowerUser_PopUp", read now, is on and nothing at all is stored under
    // "IsPowerUserShown".
    bool shouldShowPowerUserPopup() const;
    // Opens the store's write-review page outside the app.
    void openWriteReview();
    // ---- the branding banner ------------------------------------------------------------------
    // The end of the banner fetch: the first document gives the banner's link and the link of
    // its picture, which is then loaded into imgBrandImage. No snapshot, or one without
    // documents, leaves the banner as it is.
    void handleBrandingSnapshot(const std::shared_ptr<QuerySnapshot>& snapshot,
                                const std::optional<HostedError>& error);
    // The end of the picture load: the picture (or none) goes on the banner, and the remote flag
    // "show_branding_image", read now, shows or hides it, picture or not.
    void brandImageLoaded(const std::shared_ptr<UIImage>& image,
                          const std::optional<HostedError>& error, ImageLoader::CacheType cacheType,
                          const std::optional<URL>& url);
    // The banner's close button: "Exited_Popup", then the banner hides for this home screen.
    void btnClose(const std::shared_ptr<NSObject>& sender);
    // The banner itself: "Clicked_Popup", then its link, when it is one, opens outside the app.
    void btnGoToAppStore(const std::shared_ptr<NSObject>& sender);

    // Connecting the grid registers the tile's interface file for its reuse identifier.
    void setCollThems(const std::shared_ptr<UICollectionView>& collectionView);

    // ---- fields -------------------------------------------------------------------------------
    Outlet<UICollectionView> collThems{"collThems"};
    Outlet<UIImageView> imgBrandImage{"imgBrandImage"};
    Outlet<UIView> viewBranding{"viewBranding"};
    // The grid's tiles, in list order: the very records start-up made, shared, not copies.
    std::vector<std::shared_ptr<CategoryDataModel>> arrCategories;
    std::string appUrl;  // the banner's link
    std::string imgUrl;  // the banner picture's link

private:
    void setupView();
    void showPowerUserPopup(int64_t clickedIndex);
};

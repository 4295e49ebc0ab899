#pragma once
// The one-time thank-you popup. It comes between a tap on a category of the home grid and that
// category's set-up screen, asks for a review on the store, and hands the tap back once it has
// gone, so the category opens after it however it was closed. Opening it stores
// "IsPowerUserShown", so it is never offered again on this installation.

#include <memory>

#include "game/PowerUserVCDelegate.h"
#include "settings/AppealVC.h"

class PowerUserVC : public AppealVC, public PowerUserVCParameters {
public:
    VM_CLASS(PowerUserVC, AppealVC)

    // The two bullet lines and their bold lead-ins.
    static constexpr const char* exclusiveFeaturesText =
        "Extend Our Reach: Your good words echo, attracting others.";
    static constexpr const char* exclusiveFeaturesBold = "Extend Our Reach:";
    static constexpr const char* weListenText = "Boost Our Journey: Share what you love.";
    static constexpr const char* weListenBold = "Boost Our Journey:";
    static constexpr double closeAfterReview = 1.0;

    // ---- UIViewController -----------------------------------------------------------------------
    // The hand-back: the delegate opens the tapped category.
    void viewDidDisappear(bool animated) override;

    // ---- actions (wired by the interface file) --------------------------------------------------
    // "PowerUser_Review", then the store's write-review page; the popup closes 1.0 s later.
    void btnEmail(const std::shared_ptr<NSObject>& sender);
    // "PowerUser_Close", then the popup closes.
    void btnClose(const std::shared_ptr<NSObject>& sender);

    void openWriteReview();

    // The outlets, the navigation item and "Close" come from AppealVC; delegate and
    // clickedIndex from PowerUserVCParameters.

private:
    void setupView() override;
};

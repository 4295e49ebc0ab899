#pragma once
// The screen before deleting the game, shown by the home-screen quick action "delete_app" on
// whatever is on top: why staying is worth it in two bullet lines with bold lead-ins, a button
// that opens a mail to support and one that closes the screen. Laid out by the interface file
// "HoldUpVC"; it stores nothing.

#include <memory>
#include <optional>
#include <string>

#include "kit/ParentViewController.h"
#include "messageui/MFMailComposeViewController.h"

class GenericButton;
class UILabel;

class HoldUpVC : public ParentViewController, public MFMailComposeViewControllerDelegate {
public:
    VM_CLASS(HoldUpVC, ParentViewController)

    // The two bullet lines (a bullet and two spaces) and their bold lead-ins.
    static constexpr const char* exclusiveFeaturesText =
        "\u2022  Exclusive Features: Just around the corner!";
    static constexpr const char* exclusiveFeaturesBold = "\u2022  Exclusive Features:";
    static constexpr const char* weListenText =
        "\u2022  We Listen: Your feedback shapes our future.";
    static constexpr const char* weListenBold = "\u2022  We Listen:";

    // ---- UIViewController ---------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- ParentViewController -----------------------------------------------------------------
    // "Close", where a bar shows it.
    void leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>& sender) override;

    // ---- MFMailComposeViewControllerDelegate --------------------------------------------------
    // Closes the composer only; this screen stays.
    void mailComposeController(const std::shared_ptr<MFMailComposeViewController>& controller,
                               MFMailComposeResult didFinishWith,
                               const std::optional<std::string>& error) override;

    // ---- actions the interface file connects --------------------------------------------------
    // "btnEmailWithSender:": logs "feedbackapp_icon", then the mail.
    void btnEmail(const std::shared_ptr<GenericButton>& sender);
    // "btnCloseWithSender:": closes the screen and logs nothing.
    void btnClose(const std::shared_ptr<GenericButton>& sender);

    // Puts one bullet line on lblExclusiveFeatures (first) or lblWeListen: white, the rounded
    // regular face at 16 points, the bold face over the first occurrence of boldText.
    void setAttributedLabel(const std::string& text, const std::string& boldText, bool first);
    void sendFeedbackMail();

    // ---- fields: the interface file's views, in declared order --------------------------------
    Outlet<UILabel> lblExclusiveFeatures{"lblExclusiveFeatures"};
    Outlet<UILabel> lblWeListen{"lblWeListen"};
    Outlet<UILabel> lblHoldUp{"lblHoldUp"};
    Outlet<UILabel> lblYourSupportMatters{"lblYourSupportMatters"};
    Outlet<UILabel> lblEveryUninstall{"lblEveryUninstall"};
    Outlet<UILabel> lblStayBitLonger{"lblStayBitLonger"};
    Outlet<UILabel> lblGiveUsChanceTo{"lblGiveUsChanceTo"};
    Outlet<UILabel> lblThankyou{"lblThankyou"};
    Outlet<GenericButton> btnEmailFeedback{"btnEmailFeedback"};
    Outlet<GenericButton> btnCloseOutlet{"btnClose"};

private:
    void setupView();
};

#pragma once
// General settings, opened from the Settings screen inside a navigation controller of its own:
// the version and made-with lines, the sound-effects switch, and option rows laid out by the
// interface file "GeneralVC" (a bug report and a contact mail, the two legal pages, the folder of
// the game's settings), picked by the tapped row's tag. A 2-second press on btnGeneral offers a
// test crash for the crash reporter.

#include <memory>
#include <optional>
#include <string>

#include "kit/ParentViewController.h"
#include "messageui/MFMailComposeViewController.h"

class GenericLabel;
class NSLayoutConstraint;
class UIButton;
class UILongPressGestureRecognizer;
class UIScrollView;
class UISwitch;

class GeneralVC : public ParentViewController, public MFMailComposeViewControllerDelegate {
public:
    VM_CLASS(GeneralVC, ParentViewController)

    // ---- UIViewController ---------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // ---- ParentViewController -----------------------------------------------------------------
    // The bar's "‹ Settings".
    void leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>& sender) override;

    // ---- MFMailComposeViewControllerDelegate --------------------------------------------------
    // Closes the composer, whatever became of the mail.
    void mailComposeController(const std::shared_ptr<MFMailComposeViewController>& controller,
                               MFMailComposeResult didFinishWith,
                               const std::optional<std::string>& error) override;

    // ---- actions the interface file connects --------------------------------------------------
    // "btnGeneralOptionsClicked:": 3 bug report, 4 contact, 5 privacy policy, 6 terms of use,
    // 7 the game's settings folder; any other tag nothing.
    void btnGeneralOptionsClicked(const std::shared_ptr<UIButton>& sender);
    // "btnSwitchValueChange:": the stored flag is negated, not taken from the switch; without a
    // stored flag nothing is stored and the switch stays where the user put it.
    void btnSwitchValueChange(const std::shared_ptr<UISwitch>& sender);
    // "doCrashWithSender:", the long press: asks before the test crash.
    void doCrash(const std::shared_ptr<UILongPressGestureRecognizer>& sender);

    void reportBug();
    void contactUs();
    void openAppSettings();
    // "Made with ♥ from Velmoras", the heart (a symbol glyph) in white.
    void setMadeWithLoveText();

    // The bug report's body for a device name, a system version and an app version.
    static std::string bugReportBody(const std::string& deviceModel,
                                     const std::string& systemVersion,
                                     const std::optional<std::string>& appVersion);

    // Connecting the outlet gives the label its version text.
    void setLblAppVersionValue(const std::shared_ptr<GenericLabel>& label);

    // ---- fields: the interface file's views, in declared order --------------------------------
    Outlet<GenericLabel> lblMadeWithLove{"lblMadeWithLove"};
    Outlet<UIScrollView> scrollView{"scrollView"};  // connected; no code uses it
    Outlet<GenericLabel> lblAppVersionValue{"lblAppVersionValue"};
    // Row titles and icons: the interface file's texts; no code uses them.
    Outlet<GenericLabel> lblSoundEffects{"lblSoundEffects"};
    Outlet<GenericLabel> lblSoundEffectsIcon{"lblSoundEffectsIcon"};
    Outlet<GenericLabel> lblReportBug{"lblReportBug"};
    Outlet<GenericLabel> lblReportBugIcon{"lblReportBugIcon"};
    Outlet<GenericLabel> lblContactUs{"lblContactUs"};
    Outlet<GenericLabel> lblContactUsIcon{"lblContactUsIcon"};
    Outlet<GenericLabel> lblPrivacyPolicy{"lblPrivacyPolicy"};
    Outlet<GenericLabel> lblPrivacyPolicyIcon{"lblPrivacyPolicyIcon"};
    Outlet<GenericLabel> lblTermOfUse{"lblTermOfUse"};
    Outlet<GenericLabel> lblTermOfUseIcon{"lblTermOfUseIcon"};
    Outlet<GenericLabel> lblAppSettings{"lblAppSettings"};
    Outlet<GenericLabel> lblAppSettingsIcon{"lblAppSettingsIcon"};
    Outlet<UISwitch> mySwitch{"mySwitch"};
    Outlet<UIButton> btnGeneral{"btnGeneral"};
    Outlet<NSLayoutConstraint> cnLeadingOfGeneral{"cnLeadingOfGeneral"};

private:
    void setupView();
    // The composer for the support mailbox, or the "Device not found." alert and none.
    std::shared_ptr<MFMailComposeViewController> makeSupportMail();
};

#pragma once
// The screen before deleting the game, shown by the home-screen quick action "delete_app" on
// whatever is on top: why staying is worth it in two bullet lines with bold lead-ins, a button
// that opens a mail to support and one that closes the screen. Laid out by the interface file
// "HoldUpVC"; it stores nothing.

#include <memory>
#include <optional>
#include <string>

#include "messageui/MFMailComposeViewController.h"
#include "settings/AppealVC.h"

class GenericButton;

class HoldUpVC : public AppealVC, public MFMailComposeViewControllerDelegate {
public:
    VM_CLASS(HoldUpVC, AppealVC)

    // The two bullet lines (a bullet and two spaces) and their bold lead-ins.
    static constexpr const char* exclusiveFeaturesText =
        "\u2022  Exclusive Features: Just around the corner!";
    static constexpr const char* exclusiveFeaturesBold = "\u2022  Exclusive Features:";
    static constexpr const char* weListenText =
        "\u2022  We Listen: Your feedback shapes our future.";
    static constexpr const char* weListenBold = "\u2022  We Listen:";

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

    void sendFeedbackMail();

    // The outlets, the navigation item and "Close" come from AppealVC.

private:
    void setupView() override;
};

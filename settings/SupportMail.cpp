/*
 * Checks that mail can be sent before building anything, so callers must test the result for null.
 * The composer comes back addressed but not presented; showing it is the caller's step.
 */
#include "settings/SupportMail.h"

#include "kit/ScreenHelpers.h"
#include "messageui/MFMailComposeViewController.h"
#include "services/AddressSettings.h"

std::shared_ptr<MFMailComposeViewController> supportMailComposer(
    UIViewController& screen,
    const std::shared_ptr<MFMailComposeViewControllerDelegate>& delegate) {
    if (!MFMailComposeViewController::canSendMail()) {
        showAlert(screen, "", "Device not found.", "Okay");
        return nullptr;
    }
    auto composer = std::make_shared<MFMailComposeViewController>();
    composer->setMailComposeDelegate(delegate);
    composer->setToRecipients({supportMailbox});
    return composer;
}

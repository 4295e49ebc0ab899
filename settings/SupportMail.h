#pragma once
// The start of every mail the game composes: to the support mailbox, with the screen that asks
// as the composer's delegate. Where the desktop cannot send mail the screen shows "Device not
// found." instead and there is no composer.

#include <memory>

class MFMailComposeViewController;
class MFMailComposeViewControllerDelegate;
class UIViewController;

std::shared_ptr<MFMailComposeViewController> supportMailComposer(
    UIViewController& screen, const std::shared_ptr<MFMailComposeViewControllerDelegate>& delegate);

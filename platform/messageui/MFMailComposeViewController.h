#pragma once
// The mail composer: an in-app sheet with the recipients, an editable subject and body, and
// Cancel and Send in its bar. Send hands a mailto: link (recipients, subject and body
// percent-encoded) to the desktop's mail program through the application's link opener and
// then reports to the delegate; Cancel, Escape and a swipe down report a cancelled mail. The
// caller dismisses the composer from the delegate call, as on the phone.
//
// Implemented: to-recipients, subject, a plain-text body, light and dark. Missing: copy and
// blind-copy recipients, attachments, drafts (a cancelled mail is gone), HTML bodies (the text
// is sent as it is).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uikit/UINavigationController.h"

class MFMailComposeViewController;
class UILabel;
class UITextField;
class UITextView;
class UIView;

enum class MFMailComposeResult : int { cancelled = 0, saved = 1, sent = 2, failed = 3 };

class MFMailComposeViewControllerDelegate {
public:
    virtual ~MFMailComposeViewControllerDelegate() = default;
    // error: why the mail could not be handed on (failed only).
    virtual void mailComposeController(
        const std::shared_ptr<MFMailComposeViewController>& controller,
        MFMailComposeResult didFinishWith, const std::optional<std::string>& error) = 0;
};

class MFMailComposeViewController : public UINavigationController,
                                    public UIAdaptivePresentationControllerDelegate {
public:
    VM_CLASS(MFMailComposeViewController, UINavigationController)

    // A mail handed to the desktop, for the driver's log.
    struct SentMail {
        double t;
        std::vector<std::string> to;
        std::string subject;
        std::string body;
    };

    MFMailComposeViewController();
    ~MFMailComposeViewController() override;

    // True only where the desktop has a mail program for mailto: links.
    static bool canSendMail();

    // Held weakly, as the platform does.
    std::shared_ptr<MFMailComposeViewControllerDelegate> mailComposeDelegate() const {
        return mailComposeDelegate_.lock();
    }
    void setMailComposeDelegate(const std::shared_ptr<MFMailComposeViewControllerDelegate>& d) {
        mailComposeDelegate_ = d;
    }

    void setToRecipients(const std::vector<std::string>& toRecipients);
    void setSubject(const std::string& subject);
    void setMessageBody(const std::string& body, bool isHTML);

    // What the sheet holds now, the user's edits included.
    const std::vector<std::string>& toRecipients() const { return to_; }
    std::string subject() const;
    std::string messageBody() const;

    // The link Send hands on: mailto:TO?subject=...&body=... with everything outside the
    // unreserved characters percent-encoded and line feeds as CR LF.
    std::string mailtoLink() const;

    // The sheet's two bar buttons, reached also through "cancelWithSender:" and "sendWithSender:".
    void cancel(const Any& sender);
    void send(const Any& sender);

    static const std::vector<SentMail>& sentMails();
    static void clearSentMails();

    // ---- UIViewController -------------------------------------------------------------------
    void viewDidLoad() override;
    void traitCollectionDidChange(const std::shared_ptr<UITraitCollection>& previous) override;

    // ---- UIAdaptivePresentationControllerDelegate: Escape or a swipe is a Cancel ------------
    bool presentationControllerShouldDismiss(UIPresentationController& controller) override;

    // For the sheet's own views: placing the rows, and the title following the subject field
    // ("subjectChangedWithSender:").
    void layoutSheet(UIView& sheet);
    void updateTitle();

private:
    void finish(MFMailComposeResult result, const std::optional<std::string>& error);
    void buildSheet();
    void applyColours();

    std::weak_ptr<MFMailComposeViewControllerDelegate> mailComposeDelegate_;
    std::vector<std::string> to_;
    std::string subject_;
    std::string body_;
    bool bodyIsHTML_ = false;
    bool finished_ = false;  // one report per composer, whatever is tapped afterwards
    bool sending_ = false;   // Send waits for the opener's answer; a second tap does nothing

    // The sheet, made when the view loads.
    std::shared_ptr<UIViewController> sheetScreen_;
    std::vector<std::shared_ptr<UILabel>> captions_;  // "To:" and "Subject:"
    std::shared_ptr<UILabel> toLabel_;
    std::shared_ptr<UILabel> subjectCaption_;
    std::shared_ptr<UITextField> subjectField_;
    std::shared_ptr<UITextView> bodyView_;
    std::vector<std::shared_ptr<UIView>> hairlines_;
};

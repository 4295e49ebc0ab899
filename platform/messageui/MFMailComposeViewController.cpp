/*
 * The composer is a navigation controller whose root screen becomes the mail sheet. Values set
 * early wait in to_, subject_ and body_; buildSheet copies them into the views when the view
 * loads, and from then on subject and body are read back from the fields, so the user's edits
 * count. Send turns them into a link, gives it to the application's opener and waits for the
 * answer. Cancel, success and failure all end in finish, which reports once.
 */
#include "messageui/MFMailComposeViewController.h"

#include <algorithm>
#include <cstring>

#include "backend/Backend.h"
#include "foundation/RunLoop.h"
#include "uikit/LayoutSolver.h"
#include "uikit/OwnerLayoutView.h"
#include "uikit/UIApplication.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIColor.h"
#include "uikit/UIControlEvents.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UITextField.h"
#include "uikit/UITextView.h"

VM_REGISTER_CLASS(MFMailComposeViewController, UINavigationController) {
    // buildSheet gives these names to the bar buttons and the subject field, so the strings must
    // match there letter for letter.
    c.action("cancelWithSender:", &MFMailComposeViewController::cancel);
    c.action("sendWithSender:", &MFMailComposeViewController::send);
    c.action("subjectChangedWithSender:", &MFMailComposeViewController::updateTitle);
}

namespace {

constexpr CGFloat kMargin = 16;
constexpr CGFloat kRowHeight = 44;
constexpr CGFloat kCaptionGap = 6;
constexpr double kFontSize = 17;
constexpr double kSmallestRecipientFontSize = 13;
// A link longer than this would not fit through a desktop's command line to the mail program.
constexpr size_t kLongestLink = 100000;

// A function-local static, made at first use and shared by all composers, so a logged mail
// outlives the composer that sent it.
std::vector<MFMailComposeViewController::SentMail>& sentLog() {
    static std::vector<MFMailComposeViewController::SentMail> log;
    return log;
}

// Everything but the unreserved characters (and the ones given) as %XX.
std::string percentEncoded(const std::string& text, const char* alsoKept = "") {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The bytes are taken as unsigned: a UTF-8 byte such as 0xC3 would be negative in a signed
    // char, and c >> 4 would then index before the start of hex. "é" (C3 A9) comes out as %C3%A9,
    // a space as %20.
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        // strchr also finds the terminator of alsoKept, so without the test for 0 a NUL byte would
        // count as kept and land raw in the link.
        if (unreserved || (c != 0 && std::strchr(alsoKept, c))) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// Mail lines end in CR LF; a lone CR or LF becomes one.
std::string withMailLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // Skips the LF of a CR LF pair, so the pair gives one line end and not two. "a\r\nb"
            // keeps one break, while "a\n\nb" keeps its empty line.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Without traits the answer is light.
bool isDark(const std::shared_ptr<UITraitCollection>& traits) {
    return traits && traits->userInterfaceStyle == UIUserInterfaceStyle::dark;
}

std::shared_ptr<UILabel> caption(const std::string& text) {
    auto label = std::make_shared<UILabel>();
    label->setText(text);
    label->setFont(UIFont::systemFont(kFontSize));
    return label;
}

}  // namespace

// The root starts as a plain screen; buildSheet gives it the sheet as its view once this
// controller's own view loads.
MFMailComposeViewController::MFMailComposeViewController()
    : UINavigationController(std::make_shared<UIViewController>()) {}

MFMailComposeViewController::~MFMailComposeViewController() = default;

bool MFMailComposeViewController::canSendMail() {
    return Backend::current().hasMailProgram();
}

void MFMailComposeViewController::setToRecipients(const std::vector<std::string>& toRecipients) {
    to_ = toRecipients;
    // Before the sheet exists only the list is kept; buildSheet calls this again to fill the
    // label. Two entries a and b read "a, b".
    if (!toLabel_) return;
    std::string shown;
    for (const auto& address : to_) shown += (shown.empty() ? "" : ", ") + address;
    toLabel_->setText(shown);
}

void MFMailComposeViewController::setSubject(const std::string& subject) {
    subject_ = subject;
    // The field is filled before updateTitle runs, because the title is read from the field when
    // there is one.
    if (subjectField_) subjectField_->setText(subject);
    updateTitle();
}

void MFMailComposeViewController::setMessageBody(const std::string& body, bool isHTML) {
    body_ = body;
    bodyIsHTML_ = isHTML;
    if (bodyView_) bodyView_->setText(body);
}

std::string MFMailComposeViewController::subject() const {
    // Edits are not written back to subject_, so once the field exists it alone holds the current
    // text. messageBody works the same way with the text view.
    return subjectField_ ? subjectField_->text() : subject_;
}

std::string MFMailComposeViewController::messageBody() const {
    return bodyView_ ? bodyView_->text() : body_;
}

std::string MFMailComposeViewController::mailtoLink() const {
    std::string link = "mailto:";
    for (size_t i = 0; i < to_.size(); ++i) {
        // The comma between recipients stays raw because it separates them; one inside an entry
        // becomes %2C. Recipients a and b with the subject "Hi you" and no body give
        // mailto:a,b?subject=Hi%20you.
        if (i > 0) link += ",";
        link += percentEncoded(to_[i], "@");
    }
    std::string query;
    auto add = [&](const char* name, const std::string& value) {
        // An empty value adds no parameter, and the first one that is added takes the "?". A mail
        // with only a body therefore gets ?body=... and no stray "&".
        if (value.empty()) return;
        query += (query.empty() ? "?" : "&") + std::string(name) + "=" + percentEncoded(value);
    };
    add("subject", subject());
    // Line ends are changed before encoding, so a line feed reaches the link as %0D%0A.
    add("body", withMailLineEnds(messageBody()));
    return link + query;
}

// ---- the two bar buttons ------------------------------------------------------------------------

void MFMailComposeViewController::cancel(const Any&) {
    // A cancel while Send waits is reported at once; the opener's later answer then finds
    // finished_ set and reports nothing more, though an opened mail is still logged.
    finish(MFMailComposeResult::cancelled, std::nullopt);
}

void MFMailComposeViewController::send(const Any&) {
    if (finished_ || sending_) return;
    auto application = UIApplication::shared();
    std::string link = mailtoLink();
    if (!application) {
        finish(MFMailComposeResult::failed, "There is no application to hand the mail on.");
        return;
    }
    // The limit applies to the encoded link, which can be much longer than the text: "é" takes six
    // characters, and so does a line feed. A link of exactly 100000 still passes.
    if (link.size() > kLongestLink) {
        finish(MFMailComposeResult::failed, "The mail is too long to hand to the mail program.");
        return;
    }
    // Set before open, so that an answer given within the call finds the flag set and can clear
    // it.
    sending_ = true;
    // A copy taken now, so the log holds what went into the link even if the user types on while
    // the opener works.
    SentMail mail{RunLoop::main().now(), to_, subject(), messageBody()};
    // The waiting callback must not keep a dismissed composer alive.
    auto weak = weakSelf<MFMailComposeViewController>();
    application->open(link, {}, [weak, mail](bool opened) {
        auto composer = weak.lock();
        // Logged before the check for the composer: a mail that was handed on counts even when its
        // composer is gone by then.
        if (opened) sentLog().push_back(mail);
        if (!composer) return;
        // The flag is cleared for either answer, but finish then closes the composer for good, so
        // after a failure a second tap on Send does nothing.
        composer->sending_ = false;
        if (opened) {
            composer->finish(MFMailComposeResult::sent, std::nullopt);
        } else {
            composer->finish(MFMailComposeResult::failed,
                             "The desktop's mail program could not be started.");
        }
    });
}

void MFMailComposeViewController::finish(MFMailComposeResult result,
                                         const std::optional<std::string>& error) {
    if (finished_) return;
    // Set before the delegate is called, since the delegate may dismiss the composer or cancel
    // again from inside the call, and that must not lead to a second report.
    finished_ = true;
    if (auto delegate = mailComposeDelegate()) {
        delegate->mailComposeController(self<MFMailComposeViewController>(), result, error);
    } else {
        // Nobody to close it: a composer left on screen with dead buttons helps no one.
        dismiss(true);
    }
}

bool MFMailComposeViewController::presentationControllerShouldDismiss(UIPresentationController&) {
    // The delegate closes the sheet; it must hear of the cancel either way.
    cancel(Any());
    // Refusing leaves the closing to finish: the delegate does it, or finish itself when there is
    // none. If a report was already made, the gesture has no effect.
    return false;
}

const std::vector<MFMailComposeViewController::SentMail>& MFMailComposeViewController::sentMails() {
    return sentLog();
}

void MFMailComposeViewController::clearSentMails() {
    sentLog().clear();
}

// ---- the sheet ----------------------------------------------------------------------------------

void MFMailComposeViewController::viewDidLoad() {
    UINavigationController::viewDidLoad();
    // Makes Escape and swipes arrive at presentationControllerShouldDismiss.
    presentationController()->delegate = std::weak_ptr<UIAdaptivePresentationControllerDelegate>(
        self<MFMailComposeViewController>());
    buildSheet();
}

void MFMailComposeViewController::buildSheet() {
    // sheetScreen_ also tells updateTitle and applyColours that there is a sheet to work on; while
    // it is null they do nothing.
    sheetScreen_ = viewControllers().empty() ? nullptr : viewControllers().front();
    if (!sheetScreen_) return;
    // The sheet's content asks its composer to place the rows below the bar.
    auto sheet = std::make_shared<OwnerLayoutView>(
        CGRect{},
        [weak = weakSelf<MFMailComposeViewController>()](UIView& view) {
            // The composer owns the sheet through sheetScreen_, and the sheet owns this callback,
            // so a strong pointer here would keep both alive for ever.
            if (auto o = weak.lock()) o->layoutSheet(view);
        },
        OwnerLayoutView::Options{});
    auto me = self<MFMailComposeViewController>();

    auto toCaption = caption("To:");
    toLabel_ = caption("");
    subjectCaption_ = caption("Subject:");
    subjectField_ = std::make_shared<UITextField>();
    subjectField_->setFont(UIFont::systemFont(kFontSize));
    subjectField_->setBorderStyle(UITextBorderStyle::none);
    // Each edit renames the sheet through updateTitle.
    subjectField_->addTarget(me, "subjectChangedWithSender:", UIControlEvents::editingChanged);
    bodyView_ = std::make_shared<UITextView>();
    bodyView_->setFont(UIFont::systemFont(kFontSize));
    bodyView_->setEditable(true);
    bodyView_->setTextContainerInset({8, kMargin - 5, 8, kMargin - 5});
    // The order matters: layoutSheet takes captions_[0] for the recipients row.
    captions_ = {toCaption, subjectCaption_};
    for (const auto& v : std::vector<std::shared_ptr<UIView>>{toCaption, toLabel_, subjectCaption_,
                                                              subjectField_, bodyView_}) {
        sheet->addSubview(v);
    }
    // One line under each of the two rows, which layoutSheet reaches by index. They are added
    // after the fields and so lie above them; with interaction off they take no touches.
    for (int i = 0; i < 2; ++i) {
        auto line = std::make_shared<UIView>();
        line->setUserInteractionEnabled(false);
        hairlines_.push_back(line);
        sheet->addSubview(line);
    }
    sheetScreen_->setView(sheet);

    auto item = sheetScreen_->navigationItem();
    item->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(
        "Cancel", UIBarButtonItemStyle::plain, me, "cancelWithSender:"));
    item->setRightBarButtonItem(std::make_shared<UIBarButtonItem>(
        "Send", UIBarButtonItemStyle::done, me, "sendWithSender:"));
    navigationBar()->setPrefersLargeTitles(false);
    navigationBar()->setTranslucent(false);

    // The setters run a second time now that the views exist. Each gets its own member back, which
    // leaves the stored value as it was and fills the view. The members are passed, not subject()
    // or messageBody(), because those would read the still empty fields.
    setToRecipients(to_);
    setSubject(subject_);
    setMessageBody(body_, bodyIsHTML_);
    // Comes last because it uses the label, both fields and the bar without checking them.
    applyColours();
}

void MFMailComposeViewController::updateTitle() {
    if (!sheetScreen_) return;
    auto text = subject();
    sheetScreen_->navigationItem()->setTitle(text.empty() ? "New Message" : text);
}

void MFMailComposeViewController::layoutSheet(UIView& sheet) {
    if (!bodyView_) return;
    auto b = sheet.bounds();
    auto insets = LayoutSolver::safeAreaInsets(sheet);
    CGFloat left = kMargin + insets.left;
    // The side insets count on top of the margin. A sheet 390 wide without insets gives left 16
    // and width 358; one too narrow gives 0, not a negative width.
    CGFloat width = std::max<CGFloat>(0, b.width() - left - kMargin - insets.right);
    CGFloat top = contentInsetTop();
    // One device pixel in points: a third at scale 3. Missing traits or a scale below 1 give a
    // whole point.
    CGFloat line =
        1 / std::max<CGFloat>(1, traitCollection() ? traitCollection()->displayScale : 1);

    // The caption takes its own width, at most the whole row, and the value gets the rest. With
    // left 16, width 358 and a caption 30 wide, the value starts at 52 and is 322 wide, ending at
    // 374.
    auto row = [&](UILabel& label, UIView& value, CGFloat y) {
        CGFloat captionWidth = std::min(width, label.intrinsicContentSize().width);
        label.setFrame({left, y, captionWidth, kRowHeight});
        CGFloat x = left + captionWidth + kCaptionGap;
        value.setFrame({x, y, std::max<CGFloat>(0, left + width - x), kRowHeight});
    };
    row(*captions_[0], *toLabel_, top);
    // A long address shrinks a little before it is cut short, as the recipients line does.
    for (CGFloat size = kFontSize; size >= kSmallestRecipientFontSize; size -= 1) {
        // Each pass starts again at 17, so the text grows back when the sheet widens or the list
        // gets shorter. It stops at the first size that fits and stays at 13 if none does. The row
        // must be placed first, as its frame is the measure.
        if (toLabel_->font()->pointSize() != size) toLabel_->setFont(UIFont::systemFont(size));
        if (toLabel_->intrinsicContentSize().width <= toLabel_->frame().width()) break;
    }
    // The line sits inside the bottom edge of its row and runs from the left margin to the sheet's
    // right edge.
    hairlines_[0]->setFrame({left, top + kRowHeight - line, b.width() - left, line});
    row(*subjectCaption_, *subjectField_, top + kRowHeight);
    hairlines_[1]->setFrame({left, top + 2 * kRowHeight - line, b.width() - left, line});
    CGFloat bodyTop = top + 2 * kRowHeight;
    // The body starts 88 points below top and spans the width between the side insets; its text
    // margin comes from the container inset set in buildSheet. On a very short sheet its height
    // stops at 0.
    bodyView_->setFrame({insets.left, bodyTop, b.width() - insets.left - insets.right,
                         std::max<CGFloat>(0, b.height() - bodyTop - insets.bottom)});
}

void MFMailComposeViewController::traitCollectionDidChange(
    const std::shared_ptr<UITraitCollection>& previous) {
    UINavigationController::traitCollectionDidChange(previous);
    applyColours();
}

void MFMailComposeViewController::applyColours() {
    // Trait changes can arrive before the view loads, when there is nothing to colour; buildSheet
    // calls this itself at its end.
    if (!sheetScreen_) return;
    bool dark = isDark(traitCollection());
    auto background = UIColor::fromHex(dark ? "#1C1C1E" : "#FFFFFF");
    auto text = dark ? UIColor::white() : UIColor::black();
    auto grey = UIColor::fromHex("#8E8E93");
    auto tint = UIColor::fromHex(dark ? "#0A84FF" : "#007AFF");
    sheetScreen_->view()->setBackgroundColor(background);
    for (const auto& c : captions_) c->setTextColor(grey);
    toLabel_->setTextColor(text);
    subjectField_->setTextColor(text);
    subjectField_->setTintColor(tint);
    bodyView_->setTextColor(text);
    bodyView_->setBackgroundColor(background);
    bodyView_->setTintColor(tint);
    for (const auto& l : hairlines_)
        l->setBackgroundColor(UIColor::fromHex(dark ? "#38383A" : "#C6C6C8"));
    auto bar = navigationBar();
    bar->setBarTintColor(background);
    bar->setTintColor(tint);
    bar->setTitleTextAttributes({{NSAttributedString::Key::font, UIFont::boldSystemFont(kFontSize)},
                                 {NSAttributedString::Key::foregroundColor, text}});
}

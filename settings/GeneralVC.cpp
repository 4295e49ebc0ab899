/*
 * Runs the general settings: the sound switch, the option rows, the support mails and the test
 * crash. The stored sound flag is the reference: setupView shows it and btnSwitchValueChange
 * negates it, then sets the switch to match. Row taps share one action that branches on the
 * button's tag. Both mails take their composer from supportMailComposer with this screen passed
 * along as delegate, and mailComposeController closes it again.
 */
#include "settings/GeneralVC.h"

#include "foundation/Bundle.h"
#include "foundation/FatalError.h"
#include "foundation/UserDefaults.h"
#include "kit/GenericLabel.h"
#include "kit/ScreenHelpers.h"
#include "services/GlobalValues.h"
#include "services/LocalSettings.h"
#include "settings/CMSVC.h"
#include "settings/DeviceModel.h"
#include "settings/SupportMail.h"
#include "uikit/NSAttributedString.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/NSMutableAttributedString.h"
#include "uikit/UIApplication.h"
#include "uikit/UIButton.h"
#include "uikit/UIColor.h"
#include "uikit/UIDevice.h"
#include "uikit/UILongPressGestureRecognizer.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIScrollView.h"
#include "uikit/UISwitch.h"

VM_REGISTER_CLASS(GeneralVC, ParentViewController) {
    c.action("btnGeneralOptionsClicked:", &GeneralVC::btnGeneralOptionsClicked);
    c.action("btnSwitchValueChange:", &GeneralVC::btnSwitchValueChange);
    // setupView names this action by the same string for its long press, so the two have to change
    // together.
    c.action("doCrashWithSender:", &GeneralVC::doCrash);
    c.outlet("lblMadeWithLove", &GeneralVC::lblMadeWithLove);
    c.outlet("scrollView", &GeneralVC::scrollView);
    // Connected through a setter, not straight to the field, so the version text is in place as
    // soon as the label is.
    c.outlet("lblAppVersionValue", &GeneralVC::setLblAppVersionValue);
    c.outlet("lblSoundEffects", &GeneralVC::lblSoundEffects);
    c.outlet("lblSoundEffectsIcon", &GeneralVC::lblSoundEffectsIcon);
    c.outlet("lblReportBug", &GeneralVC::lblReportBug);
    c.outlet("lblReportBugIcon", &GeneralVC::lblReportBugIcon);
    c.outlet("lblContactUs", &GeneralVC::lblContactUs);
    c.outlet("lblContactUsIcon", &GeneralVC::lblContactUsIcon);
    c.outlet("lblPrivacyPolicy", &GeneralVC::lblPrivacyPolicy);
    c.outlet("lblPrivacyPolicyIcon", &GeneralVC::lblPrivacyPolicyIcon);
    c.outlet("lblTermOfUse", &GeneralVC::lblTermOfUse);
    c.outlet("lblTermOfUseIcon", &GeneralVC::lblTermOfUseIcon);
    c.outlet("lblAppSettings", &GeneralVC::lblAppSettings);
    c.outlet("lblAppSettingsIcon", &GeneralVC::lblAppSettingsIcon);
    c.outlet("mySwitch", &GeneralVC::mySwitch);
    c.outlet("btnGeneral", &GeneralVC::btnGeneral);
    c.outlet("cnLeadingOfGeneral", &GeneralVC::cnLeadingOfGeneral);
}

namespace {
// The values must equal the tags the interface file gives the row buttons. privacyPolicy and
// termsOfUse are 5 and 6 here but 1 and 0 in CMSType, so the two enums cannot be cast into each
// other.
enum OptionTag : int {
    bugReport = 3,
    contact = 4,
    privacyPolicy = 5,
    termsOfUse = 6,
    appSettings = 7
};

constexpr double testCrashPressSeconds = 2.0;
// The heart of the made-with line and the chevron of the bar's back title (symbol glyphs).
const std::string heartGlyph = "\U001002B5";
const std::string backChevronGlyph = "\U00100189";
}  // namespace

// ---- life cycle ---------------------------------------------------------------------------------

void GeneralVC::setLblAppVersionValue(const std::shared_ptr<GenericLabel>& label) {
    lblAppVersionValue = label;
    // Without a known version the label reads just "Version " with nothing after it.
    if (label) label->setText("Version " + appVersion().value_or(""));
}

void GeneralVC::viewDidLoad() {
    ParentViewController::viewDidLoad();
    setupView();
}

void GeneralVC::setupView() {
    setMadeWithLoveText();
    // With no stored flag the switch shows off, and nothing is written here to create one. The
    // second argument turns the animation off, as the view is only being set up.
    auto stored = userDefaults().objectForKey(LocalSettingsKeys::isSoundEnable).asFlag();
    mySwitch->setOn(stored.value_or(false), false);
    auto press = std::make_shared<UILongPressGestureRecognizer>(self(), "doCrashWithSender:");
    press->setMinimumPressDuration(testCrashPressSeconds);
    addGestureRecognizer(*btnGeneral, press);
}

void GeneralVC::viewWillAppear(bool animated) {
    ParentViewController::viewWillAppear(animated);
    setupNavigationBar("General", true);
    setLeftBarButton(backChevronGlyph + " Settings");
}

void GeneralVC::viewDidLayoutSubviews() {
    ParentViewController::viewDidLayoutSubviews();
    // Applied after each layout pass, so 20 wins over whatever constant the interface file gives.
    cnLeadingOfGeneral->setConstant(20);
}

void GeneralVC::leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>&) {
    dismiss(true);
}

void GeneralVC::setMadeWithLoveText() {
    const std::string text = "Made with " + heartGlyph + " from Velmoras";
    auto attributed = std::make_shared<NSMutableAttributedString>(text);
    // Attributed strings count in UTF-16 units, not bytes. The heart lies above U+FFFF and takes
    // two units (four bytes in UTF-8), so after the ten characters of "Made with " its range
    // starts at 10 and has length 2.
    if (auto range = rangeOfStringUtf16(text, heartGlyph)) {
        attributed->addAttribute(NSAttributedString::Key::foregroundColor, Any(UIColor::white()),
                                 *range);
    }
    lblMadeWithLove->setAttributedText(attributed);
}

// ---- the rows -----------------------------------------------------------------------------------

void GeneralVC::btnGeneralOptionsClicked(const std::shared_ptr<UIButton>& sender) {
    if (!sender) return;
    // The type is set before the page is presented, because the page chooses its address when its
    // view loads. The new navigation controller gives the page the bar that holds its Back button.
    auto showPage = [this](CMSType type) {
        auto page = loadFromNib<CMSVC>();
        page->cmsType = type;
        present(std::make_shared<UINavigationController>(page), true);
    };
    switch (sender->tag()) {
        case bugReport:
            reportBug();
            break;
        case contact:
            contactUs();
            break;
        case privacyPolicy:
            showPage(CMSType::privacyPolicy);
            break;
        case termsOfUse:
            showPage(CMSType::termsOfUse);
            break;
        case appSettings:
            openAppSettings();
            break;
        default:
            break;
    }
}

// With true stored, false is written and the switch is set to off, even if it stood elsewhere, so
// switch and store agree afterwards. UIKit sends no value-changed action for a switch set from
// code, so this does not call itself again.
void GeneralVC::btnSwitchValueChange(const std::shared_ptr<UISwitch>& sender) {
    auto stored = userDefaults().objectForKey(LocalSettingsKeys::isSoundEnable).asFlag();
    if (!stored) return;
    userDefaults().setBool(!*stored, LocalSettingsKeys::isSoundEnable);
    if (sender) sender->setOn(!*stored);
}

// Only "Yes" reaches fatalError, which ends the process; "No" is given no handler.
void GeneralVC::doCrash(const std::shared_ptr<UILongPressGestureRecognizer>&) {
    // The recognizer calls again as the press moves and ends; the alert already up takes no
    // second one, so a press gives one alert.
    showTwoActionAlert(
        *this, std::nullopt, "Make Crash On Firebase", "Yes",
        [](const std::shared_ptr<UIAlertAction>&) { fatalError(); }, "No", nullptr);
}

// ---- mail ---------------------------------------------------------------------------------------

std::string GeneralVC::bugReportBody(const std::string& deviceModel,
                                     const std::string& systemVersion,
                                     const std::optional<std::string>& appVersion) {
    // The seven line breaks leave the user room to write above the device details. For "iPhone 11"
    // and "17.0" the line starts "My phone is iPhone 11 & 17.0."; an absent app version leaves its
    // place empty.
    return "Hi! I am reporting a bug. What\u2019s happening is...\n\n\n\n\n\n\n\u201CMy phone is " +
           deviceModel + " & " + systemVersion + ". My Velmoras App Version is " +
           appVersion.value_or("") + "\"";
}

void GeneralVC::reportBug() {
    auto composer = supportMailComposer(*this, self<GeneralVC>());
    // Without a composer the report ends here, before the subject and body are filled in.
    if (!composer) return;
    composer->setSubject("Report Bug");
    // The final false marks the body as plain text; as HTML its line breaks would collapse and the
    // "&" would be read as markup.
    composer->setMessageBody(
        bugReportBody(deviceModelName(), UIDevice::current()->systemVersion(), appVersion()),
        false);
    present(composer, true);
}

void GeneralVC::contactUs() {
    // Sets no subject or body of its own, unlike reportBug, so the mail opens just as
    // supportMailComposer made it.
    auto composer = supportMailComposer(*this, self<GeneralVC>());
    if (composer) present(composer, true);
}

// The system's mail composer does not close itself; without this call it would stay up after Send
// or Cancel.
void GeneralVC::mailComposeController(
    const std::shared_ptr<MFMailComposeViewController>& controller, MFMailComposeResult,
    const std::optional<std::string>&) {
    if (controller) controller->dismiss(true);
}

void GeneralVC::openAppSettings() {
    auto identifier = mainBundle().bundleIdentifier();
    // The address is the system's settings URL with the bundle identifier appended; without an
    // identifier nothing is opened.
    if (!identifier) return;
    openOutsideWhenAble(UIApplication::openSettingsURLString + *identifier);
}

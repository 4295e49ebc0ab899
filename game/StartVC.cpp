/*
 * Runs the set-up screen for one round. Loading fills the views from categoryObj and paints the
 * gradient colours; after that, plus and minus change currentTimeSeconds and redraw the clock
 * through showTime. Start reads that length and the switch at the moment of the tap and hands them
 * to GameVC with the category. The views are reached through outlets, so they must be connected
 * before viewDidLoad runs.
 */
#include "game/StartVC.h"

#include "content/CategoryDataModel.h"
#include "game/GameRules.h"
#include "game/GameVC.h"
#include "game/TimeFormat.h"
#include "kit/AppColors.h"
#include "kit/ButtonExtensions.h"
#include "kit/DeviceValues.h"
#include "services/AnalyticsEvents.h"
#include "services/FirebaseService.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIButton.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UISwitch.h"

// These strings are the names an interface file connects by, so renaming one means changing the
// file too. The outlet "btnPlus" maps to btnPlusOutlet because the class already has a method
// called btnPlus; the same holds for minus.
VM_REGISTER_CLASS(StartVC, ParentViewController) {
    c.outlet("lblTime", &StartVC::lblTime);
    c.outlet("lblTitle", &StartVC::lblTitle);
    c.outlet("imgCategory", &StartVC::imgCategory);
    c.outlet("lblDesc", &StartVC::lblDesc);
    c.outlet("cnBottomOfLastView", &StartVC::cnBottomOfLastView);
    c.outlet("btnPlus", &StartVC::btnPlusOutlet);
    c.outlet("btnMinus", &StartVC::btnMinusOutlet);
    c.outlet("lblStart", &StartVC::lblStart);
    c.outlet("lblDisplayWords", &StartVC::lblDisplayWords);
    c.outlet("switchDisplayWord", &StartVC::switchDisplayWord);

    c.action("btnPlusWithSender:", &StartVC::btnPlus);
    c.action("btnMinusWithSender:", &StartVC::btnMinus);
    c.action("btnStartWithSender:", &StartVC::btnStart);
}

void StartVC::viewDidLoad() {
    ParentViewController::viewDidLoad();
    setupView();
}

void StartVC::setupView() {
    setupNavigationBar("", false);
    setLeftBarButton("Close");

    showTime();

    // A missing category and a category without a picture both end as an empty name, which clears
    // the image view below instead of looking up an image with no name.
    const std::string picture =
        categoryObj ? categoryObj->categoryImage.value_or("") : std::string();
    imgCategory->setImage(picture.empty() ? nullptr : UIImage::named(picture));
    lblDesc->setText(categoryObj ? categoryObj->description.value_or("") : "");
    lblTitle->setText(categoryObj ? categoryObj->categoryName.value_or("") : "");

    // The two middle phone heights need more room under Start; the others keep the file's.
    if (isScreenHeight667() || isScreenHeight736()) cnBottomOfLastView->setConstant(50);

    // Painted once, at the sizes the views have when the screen has loaded.
    setGradientTitleColor(*btnPlusOutlet);
    setGradientTitleColor(*btnMinusOutlet);
    lblStart->setTextColor(gradientPatternColor(lblStart->frame().size));
    lblTime->setTextColor(gradientPatternColor(lblTime->frame().size));
    lblDisplayWords->setTextColor(gradientPatternColor(lblDisplayWords->frame().size));
    switchDisplayWord->setOnTintColor(gradientPatternColor(switchDisplayWord->frame().size));
}

void StartVC::showTime() {
    lblTime->setText(minutesSecondsText(currentTimeSeconds));
}

void StartVC::leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>&) {
    dismiss(true);
}

// Nothing to do: setupView asks for a left button only.
void StartVC::rightBarButtonClicked(const std::shared_ptr<UIBarButtonItem>&) {}

// The limit is tested before the step is added, so a press at maxTime changes neither the length
// nor the clock. The length ends exactly on the limit only while the limit lies a whole number of
// steps from the default.
void StartVC::btnPlus(const std::shared_ptr<NSObject>&) {
    if (currentTimeSeconds >= maxTime) return;
    currentTimeSeconds += timeStep;
    showTime();
}

// Mirrors btnPlus: at minTime or below, the press is ignored.
void StartVC::btnMinus(const std::shared_ptr<NSObject>&) {
    if (currentTimeSeconds <= GameRules::minTime) return;
    currentTimeSeconds -= timeStep;
    showTime();
}

void StartVC::btnStart(const std::shared_ptr<NSObject>&) {
    FirebaseService::logEvent(AnalyticsEvents::startButton, {});
    // The round shares the category object with this screen. The count starts at 1 because a round
    // started here is the first one.
    GameVC::presentRound(*this, {.length = currentTimeSeconds,
                                 .category = categoryObj,
                                 .showWords = switchDisplayWord->isOn(),
                                 .playCount = 1,
                                 .inNavigationController = true});
}

#include "game/StartVC.h"

#include "content/CategoryDataModel.h"
#include "game/GameVC.h"
#include "game/TimeFormat.h"
#include "kit/AppColors.h"
#include "kit/DeviceValues.h"
#include "services/AnalyticsEvents.h"
#include "services/FirebaseService.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIButton.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIStoryboard.h"
#include "uikit/UISwitch.h"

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

namespace {
// The shortest round the minus button allows.
constexpr int64_t minTime = 30;
}  // namespace

void StartVC::viewDidLoad() {
    ParentViewController::viewDidLoad();
    setupView();
}

void StartVC::setupView() {
    setupNavigationBar("", false);
    setLeftBarButton("Close");

    showTime();

    const std::string picture =
        categoryObj ? categoryObj->categoryImage.value_or("") : std::string();
    imgCategory->setImage(picture.empty() ? nullptr : UIImage::named(picture));
    lblDesc->setText(categoryObj ? categoryObj->description.value_or("") : "");
    lblTitle->setText(categoryObj ? categoryObj->categoryName.value_or("") : "");

    // The two middle phone heights need more room under Start; the others keep the file's.
    if (isScreenHeight667() || isScreenHeight736()) cnBottomOfLastView->setConstant(50);

    // Painted once, at the sizes the views have when the screen has loaded.
    for (UIButton* step : {&*btnPlusOutlet, &*btnMinusOutlet}) {
        step->setTitleColor(gradientPatternColor(step->titleLabel()->frame().size),
                            UIControlStateNormal);
    }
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

void StartVC::rightBarButtonClicked(const std::shared_ptr<UIBarButtonItem>&) {}

void StartVC::btnPlus(const std::shared_ptr<NSObject>&) {
    if (currentTimeSeconds >= maxTime) return;
    currentTimeSeconds += timeStep;
    showTime();
}

void StartVC::btnMinus(const std::shared_ptr<NSObject>&) {
    if (currentTimeSeconds == minTime) return;
    currentTimeSeconds -= timeStep;
    showTime();
}

void StartVC::btnStart(const std::shared_ptr<NSObject>&) {
    FirebaseService::logEvent(AnalyticsEvents::startButton, {});

    auto game =
        std::dynamic_pointer_cast<GameVC>(UIStoryboard("Main").instantiateViewController("GameVC"));
    if (!game) fatalProgramError("the storyboard scene \"GameVC\" is not a GameVC");
    game->gameCounter = currentTimeSeconds;
    game->gameDuration = currentTimeSeconds;
    game->categoryObj = categoryObj;
    game->showWords = switchDisplayWord->isOn();
    game->gamePlayCount = 1;
    game->hidesBottomBarWhenPushed = true;
    game->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
    game->modalTransitionStyle = UIModalTransitionStyle::crossDissolve;

    auto navigation = std::make_shared<UINavigationController>(game);
    if (isPad()) navigation->modalPresentationStyle = UIModalPresentationStyle::overFullScreen;
    present(navigation, true);
}

/*
 * Shows the outcome of a finished round and offers the ways on from it. Whoever presents the
 * screen fills the launch parameters first, because loading the view at once turns arrQuestions
 * into the score, the table's height and its rows. Each layout pass then measures the column so
 * that it scrolls as a whole. Control leaves through the app services, which rebuild the root
 * screen, or through GameVC::presentRound, which gets the same settings and a raised play count.
 */
#include "game/GameOverVC.h"

#include <algorithm>

#include "foundation/URL.h"
#include "foundation/UserDefaults.h"
#include "game/GameVC.h"
#include "game/RatingAlert.h"
#include "game/WordTblCell.h"
#include "kit/AppColors.h"
#include "kit/AppServices.h"
#include "kit/DeviceValues.h"
#include "kit/ScreenHelpers.h"
#include "kit/WindowValues.h"
#include "services/AddressSettings.h"
#include "services/AnalyticsEvents.h"
#include "services/FirebaseService.h"
#include "services/GlobalValues.h"
#include "services/LocalSettings.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/NSMutableAttributedString.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIButton.h"
#include "uikit/UIColor.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIScrollView.h"

// These strings are the names the interface file connects by, so a rename must be made on both
// sides. Two buttons use one name for outlet and action; the action's trailing colon tells them
// apart.
VM_REGISTER_CLASS(GameOverVC, ParentViewController) {
    c.outlet("lblPoints", &GameOverVC::lblPoints);
    c.outlet("heightOfTbl", &GameOverVC::heightOfTbl);
    c.outlet("tblWords", &GameOverVC::connectTblWords);
    c.outlet("lblSelectNewCards", &GameOverVC::lblSelectNewCards);
    c.outlet("cnBottomOfLastView", &GameOverVC::cnBottomOfLastView);
    c.outlet("btnNewGame", &GameOverVC::btnNewGameOutlet);
    c.outlet("btnSelectNewCards", &GameOverVC::btnSelectNewCardsOutlet);
    c.outlet("lblNewGame", &GameOverVC::lblNewGame);
    c.outlet("scrollResults", &GameOverVC::scrollResults);
    c.outlet("viewResults", &GameOverVC::viewResults);

    c.action("btnNewGame:", &GameOverVC::btnNewGame);
    c.action("btnSelectNewCards:", &GameOverVC::btnSelectNewCards);
}

// The row's nib must be registered before cellForRowAt dequeues a cell. Doing it on connection
// puts it ahead of the reloadData in setupView.
void GameOverVC::connectTblWords(const std::shared_ptr<UITableView>& table) {
    tblWords = table;
    registerCellNib<WordTblCell>(*table);
}

void GameOverVC::viewDidLoad() {
    super::viewDidLoad();
    setupView();
}

void GameOverVC::viewDidLayoutSubviews() {
    super::viewDidLayoutSubviews();
    fitResultsToContent();
}

// The layout pass never sizes a view from its subviews, so the column is measured here: laid
// out at the scroll view's width, it is as tall as its last view plus the spacing under it.
void GameOverVC::fitResultsToContent() {
    const CGFloat width = scrollResults->bounds().width();
    // The width goes in first and the old height stays for the moment, because the button's
    // position is only right once the subviews are laid out at that width. A button ending at 600
    // with a constant of 50 gives a height of 650.
    viewResults->setFrame({0, 0, width, viewResults->bounds().height()});
    viewResults->layoutSubviews();
    const CGFloat height = btnSelectNewCardsOutlet->frame().maxY() + cnBottomOfLastView->constant();
    viewResults->setFrame({0, 0, width, height});
    scrollResults->setContentSize({width, height});
}

void GameOverVC::setupView() {
    isModalInPresentation = true;
    // The sheet is the navigation controller, so the delegate is set on its presentation
    // controller, not on this screen's own.
    if (auto nav = navigationController()) {
        nav->presentationController()->delegate =
            std::static_pointer_cast<UIAdaptivePresentationControllerDelegate>(self<GameOverVC>());
    }

    setupNavigationBar("", false);
    navigationItem()->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(
        "Home", UIBarButtonItemStyle::done, self(), "leftBarButtonClickedWithSender:"));
    navigationItem()->setRightBarButtonItem(std::make_shared<UIBarButtonItem>(
        "HELP US", UIBarButtonItemStyle::done, self(), "rightBarButtonClickedWithSender:"));

    // A null record or one without an answer scores nothing: a guessed card, a passed card and a
    // null give 1.
    const auto points = std::count_if(arrQuestions.begin(), arrQuestions.end(), [](const auto& q) {
        return q && q->correct.value_or(false);
    });
    lblPoints->setText(std::to_string(points));

    // The table is made exactly as tall as its rows, so the outer scroll view does the scrolling:
    // 12 cards at 35 give 420, and no cards give 0.
    heightOfTbl->setConstant(static_cast<double>(arrQuestions.size()) * rowHeight);
    tblWords->reloadData();

    lblSelectNewCards->setText("SELECT NEW CARDS");

    // fitResultsToContent adds this constant below the last button, so the change also reaches the
    // scrollable height.
    if (isScreenHeight667()) cnBottomOfLastView->setConstant(50);

    lblPoints->setTextColor(gradientPatternColor(lblPoints->frame().size));
    lblNewGame->setTextColor(gradientPatternColor(lblNewGame->frame().size));
    lblSelectNewCards->setTextColor(gradientPatternColor(lblSelectNewCards->frame().size));

    checkRatePrompt();
}

bool GameOverVC::presentationControllerShouldDismiss(UIPresentationController&) {
    return false;
}

void GameOverVC::leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>&) {
    if (auto delegate = appServices()) delegate->setupRootViewController();
}

void GameOverVC::btnSelectNewCards(const std::shared_ptr<NSObject>&) {
    if (auto delegate = appServices()) delegate->setupRootViewController();
}

void GameOverVC::rightBarButtonClicked(const std::shared_ptr<UIBarButtonItem>&) {
    showRatingAlertFor(*this);
}

void GameOverVC::openWriteReview() {
    openOutside(writeReviewLinkLowerId());
}

// Only reads the stored count and never raises it. A missing or non-integer value asks for
// nothing; a count of 3 asks, 4 does not, and from 16 on it no longer asks.
void GameOverVC::checkRatePrompt() {
    auto count = userDefaults().objectForKey(LocalSettingsKeys::RateCountGameOver).asInteger();
    if (!count) return;
    switch (*count) {
        case 3:
        case 6:
        case 9:
        case 12:
        case 15:
            requestReviewInCurrentScene();
            break;
        default:
            break;
    }
}

void GameOverVC::btnNewGame(const std::shared_ptr<NSObject>&) {
    FirebaseService::logEvent(AnalyticsEvents::newGameStarted, {});
    // The round is presented straight on top of this screen, without a navigation controller of
    // its own. Its hand-over dismisses from the window's root, which takes this screen away too.
    GameVC::presentRound(*this, {.length = currentTimeSeconds,
                                 .category = categoryObj,
                                 .showWords = showWords,
                                 .playCount = gamePlayCount + 1,
                                 .inNavigationController = false});
}

// ---- the word list --------------------------------------------------------------------------

int64_t GameOverVC::numberOfRowsInSection(UITableView&, int64_t) {
    return static_cast<int64_t>(arrQuestions.size());
}

// Must stay the value setupView multiplies by, or the table's fixed height would no longer match
// its rows.
double GameOverVC::heightForRowAt(UITableView&, const IndexPath&) {
    return rowHeight;
}

std::shared_ptr<UITableViewCell> GameOverVC::cellForRowAt(UITableView& tableView,
                                                          const IndexPath& indexPath) {
    auto cell = dequeueCell<WordTblCell>(tableView);
    if (!cell) return std::make_shared<UITableViewCell>();
    // The row count comes from the same vector, so the index is in range; at() would throw if the
    // two ever disagreed.
    const auto& record = arrQuestions.at(static_cast<size_t>(indexPath.row));
    cell->lblTitle->setText(record ? record->question.value_or("") : "");
    cell->lblTitle->setTextColor(UIColor::white());

    // A fresh attributed text over the whole word on both paths, so a reused cell never keeps
    // the line of the row it showed before.
    auto text = std::make_shared<NSMutableAttributedString>(cell->lblTitle->text());
    // The same test as the score uses, so a null record or an unset answer counts as passed here
    // too. Empty text has no range to strike.
    const bool guessed = record && record->correct.value_or(false);
    if (!guessed && text->length() > 0) {
        text->addAttribute(NSAttributedString::Key::strikethroughStyle,
                           Any(int64_t{NSAttributedString::single}), {0, text->length()});
    }
    cell->lblTitle->setAttributedText(text);
    return cell;
}

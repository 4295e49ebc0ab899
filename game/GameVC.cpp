/*
 * Runs one round, from the forehead prompt to the results. presentRound fills the screen before it
 * loads; a tap then starts the get-ready timer, whose last tick starts the round clock. Each clock
 * tick renews the accelerometer feed, and its readings pass through processAcceleration and
 * handleGameState to saveAnswer, which records the card and shows the next. tempPauseGame makes
 * the player leave a tilt before another counts, while stopMotionSensorOnGameOver holds answers
 * off during the lock. When gameCounter reaches zero, the collected answers go to GameOverVC.
 */
#include "game/GameVC.h"

#include <algorithm>
#include <random>

#include "content/CategoryDataModel.h"
#include "coremotion/CMMotionManager.h"
#include "coremotion/OperationQueue.h"
#include "foundation/Console.h"
#include "foundation/DispatchQueue.h"
#include "foundation/Timer.h"
#include "game/GameOverVC.h"
#include "game/GameRules.h"
#include "game/TimeFormat.h"
#include "kit/AppColors.h"
#include "kit/AppServices.h"
#include "kit/DeviceValues.h"
#include "kit/ScreenHelpers.h"
#include "kit/WindowValues.h"
#include "services/AnalyticsEvents.h"
#include "services/FirebaseService.h"
#include "services/GlobalValues.h"
#include "services/SoundManager.h"
#include "services/SoundNames.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIApplication.h"
#include "uikit/UIButton.h"
#include "uikit/UIColor.h"
#include "uikit/UIDevice.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UIImpactFeedbackGenerator.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIStoryboard.h"
#include "uikit/UITapGestureRecognizer.h"
#include "uikit/UIView.h"
#include "uikit/UIViewAnimation.h"
#include "uikit/UIWindow.h"

// Besides the interface file, code here reaches some actions by name: the timers fire getReady and
// gameStarted, and the tap recognizer fires tapFunctionWithSender:. A changed string must be
// changed at those calls as well.
VM_REGISTER_CLASS(GameVC, ParentViewController) {
    c.outlet("lblTapToContinue", &GameVC::lblTapToContinue);
    c.outlet("viewTimer", &GameVC::viewTimer);
    c.outlet("lblTime", &GameVC::lblTime);
    c.outlet("lblMainTitle", &GameVC::lblMainTitle);
    c.outlet("btnStartGame", &GameVC::btnStartGameOutlet);
    c.outlet("viewWhiteBox", &GameVC::viewWhiteBox);
    c.outlet("viewMain", &GameVC::viewMain);
    c.outlet("lblWord", &GameVC::lblWord);
    c.outlet("viewWordView", &GameVC::viewWordView);
    c.outlet("imgWord", &GameVC::imgWord);
    c.outlet("lblTiltKeys", &GameVC::lblTiltKeys);
    c.outlet("cnImgWordBottom", &GameVC::cnImgWordBottom);

    c.action("btnStartGame:", &GameVC::btnStartGame);
    c.action("btnBack:", &GameVC::btnBack);
    c.action("cancelTimerButtonTapped:", &GameVC::cancelTimerButtonTapped);
    c.action("tapFunctionWithSender:", &GameVC::tapFunction);
    c.action("getReady", &GameVC::getReady);
    c.action("gameStarted", &GameVC::gameStarted);
}

namespace {

// Starts empty, which makes randomIndex fall back to its own engine. It is one source for the
// whole process, not one for each screen.
GameVC::RandomSource& randomSource() {
    static GameVC::RandomSource source;
    return source;
}

// The bound must be at least 1, since 0 would wrap round in bound - 1; nextWord checks for an
// empty list first. An installed source is clamped, so 9 for a bound of 5 becomes 4.
size_t randomIndex(size_t bound) {
    if (const auto& source = randomSource()) return std::min(source(bound), bound - 1);
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_int_distribution<size_t>(0, bound - 1)(engine);
}

void softTap() {
    std::make_shared<UIImpactFeedbackGenerator>(UIImpactFeedbackGenerator::FeedbackStyle::soft)
        ->impactOccurred();
}

void beep() {
    SoundManager::shared().playSound(SoundNames::beepTimer);
}

// The first beep at once, each further one scheduled by the one before it. The delayed beeps
// hold nothing of the screen: they sound even after it has gone.
void beeps(int count) {
    if (count <= 0) return;
    beep();
    if (count == 1) return;
    // A count of 3 sounds at 0, 0.2 and 0.4 seconds, each call passing on one fewer until the
    // count is 1.
    mainQueue().asyncAfter(DispatchTime::now() + GameRules::beepSpacing,
                           [count] { beeps(count - 1); });
}

// The picture of a card is named after its word, each space turned into an underscore.
std::string pictureName(std::string word) {
    std::replace(word.begin(), word.end(), ' ', '_');
    return word;
}

}  // namespace

// An empty source brings back the built-in random engine.
void GameVC::setRandomSource(RandomSource source) {
    randomSource() = std::move(source);
}

void GameVC::presentRound(UIViewController& presenter, const Launch& launch) {
    auto game =
        std::dynamic_pointer_cast<GameVC>(UIStoryboard("Main").instantiateViewController("GameVC"));
    if (!game) fatalProgramError("the storyboard scene \"GameVC\" is not a GameVC");
    // The fields must be set before presenting, because loading the view runs setupView, which
    // reads the category and showWords. The length is stored twice: gameCounter runs down, while
    // gameDuration stays whole for the results screen.
    game->gameCounter = launch.length;
    game->gameDuration = launch.length;
    game->categoryObj = launch.category;
    game->showWords = launch.showWords;
    game->gamePlayCount = launch.playCount;
    game->hidesBottomBarWhenPushed = true;
    game->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
    game->modalTransitionStyle = UIModalTransitionStyle::crossDissolve;
    if (!launch.inNavigationController) {
        presenter.present(game, true);
        return;
    }
    // Here the navigation controller is what gets presented, so the iPad's full-screen style is
    // set on it and not on the game.
    auto navigation = std::make_shared<UINavigationController>(game);
    if (isPad()) navigation->modalPresentationStyle = UIModalPresentationStyle::overFullScreen;
    presenter.present(navigation, true);
}

// Both timers start as idle objects that were never scheduled, so invalidating them before
// the round has started them does nothing.
GameVC::GameVC() : timer(std::make_shared<Timer>()), gameTimer(std::make_shared<Timer>()) {}

GameVC::~GameVC() = default;

// ---- life cycle -----------------------------------------------------------------------------

void GameVC::viewDidLoad() {
    super::viewDidLoad();
    setupView();
}

void GameVC::viewWillAppear(bool animated) {
    super::viewWillAppear(animated);
    // A round started from the results screen has no navigation controller; nothing to hide.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
}

// However the screen is left, both clocks and the tilt feed stop here. The feed's handler holds
// the screen and the screen holds the manager, so clearing the manager also breaks that cycle. The
// portrait lock then replaces the landscape one from setupView.
void GameVC::viewWillDisappear(bool animated) {
    super::viewWillDisappear(animated);
    timer->invalidate();
    gameTimer->invalidate();
    motionManager = nullptr;
    setOrientationLock(UIInterfaceOrientationMask::portrait(), 1);
}

void GameVC::leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>&) {
    dismiss(true);
}

void GameVC::rightBarButtonClicked(const std::shared_ptr<UIBarButtonItem>&) {}

// ---- set-up and start -----------------------------------------------------------------------

void GameVC::setupView() {
    auto me = self<GameVC>();
    // Both blocks hold the screen strongly, so it stays alive until they have run, even if it is
    // dismissed within the half second.
    mainQueue().async([me] { me->setOrientationLock(UIInterfaceOrientationMask::landscape(), 4); });
    mainQueue().asyncAfter(DispatchTime::now() + GameRules::promptDelay,
                           [me] { me->showPlaceOnForehead(); });

    // arrWords stays whole for refills, while arrDynamicWords is the pile that nextWord draws
    // from. Without a category both are empty and the cards have no word.
    arrWords = categoryObj ? categoryObj->arrAffirmations : std::vector<std::string>{};
    arrDynamicWords = arrWords;

    auto tap = std::make_shared<UITapGestureRecognizer>(me, "tapFunctionWithSender:");
    // A label ignores touches by default, so without this the recognizer would never fire.
    lblTapToContinue->setUserInteractionEnabled(true);
    addGestureRecognizer(*lblTapToContinue, tap);

    lblMainTitle->setTextColor(gradientPatternColor(lblMainTitle->frame().size));

    showTiltKeysWhereNeeded();
    if (!showWords) layOutPictureAlone();
}

// Without the word the picture takes the word's room too, with the same margin at the bottom
// as at the top, so it sits in the card's centre.
void GameVC::layOutPictureAlone() {
    if (!cnImgWordBottom) return;
    // The old constraint is switched off before the new one goes on, or both would fix the
    // picture's bottom edge at once. The new one ends the picture 12 points above the bottom of
    // the box.
    cnImgWordBottom->setActive(false);
    anchor(imgWord.get(), NSLayoutAttribute::bottom)
        .constraint(anchor(viewWhiteBox.get(), NSLayoutAttribute::bottom), -12)
        ->setActive(true);
}

void GameVC::showTiltKeysWhereNeeded() {
    // The tilt keys are shown only where there is no hardware accelerometer to tilt.
    if (lblTiltKeys) lblTiltKeys->setHidden(CMMotionManager::hasHardwareAccelerometer());
}

void GameVC::showPlaceOnForehead() {
    lblMainTitle->setText("PLACE ON FOREHEAD");
    viewWhiteBox->setHidden(false);
    // Showing this label is also what allows the start: runStartSteps returns while it is hidden.
    lblTapToContinue->setHidden(false);
}

void GameVC::btnStartGame(const std::shared_ptr<NSObject>& sender) {
    FirebaseService::logEvent(AnalyticsEvents::startedGame, {});
    if (auto button = std::dynamic_pointer_cast<UIView>(sender)) button->setHidden(true);
    runStartSteps();
}

void GameVC::tapFunction(const std::shared_ptr<NSObject>&) {
    Console::print("tap working");
    runStartSteps();
}

void GameVC::runStartSteps() {
    // The label only shows at the prompt and hides at the start, so this is the one guard
    // against starting before the prompt or starting twice.
    if (lblTapToContinue->isHidden()) return;
    lblTapToContinue->setHidden(true);
    viewTimer->setHidden(false);
    lblTime->setText(std::to_string(GameRules::getReadySeconds));
    lblMainTitle->setText("GET READY!");
    // The earlier timer is stopped before it is replaced, so two timers never drive getReady
    // together. The new one repeats until getReady invalidates it.
    timer->invalidate();
    timer = Timer::scheduledTimer(GameRules::tickInterval, self(), "getReady", Any(), true);
}

void GameVC::cancelTimerButtonTapped(const std::shared_ptr<NSObject>&) {
    timer->invalidate();
}

void GameVC::btnBack(const std::shared_ptr<NSObject>&) {
    motionManager = nullptr;
    dismiss(true);
}

// One tick of the get-ready count, lowering the counter before anything uses it. From 5, the ticks
// leaving 4, 3 and 2 beep, the one leaving 1 plays the start sound, and the one leaving 0 has only
// the tap and starts the round.
void GameVC::getReady() {
    counter -= 1;
    lblTime->setText(std::to_string(counter));
    Console::print("getReady");
    softTap();
    if (counter == 1) {
        SoundManager::shared().playSound(SoundNames::startGame);
    } else if (counter != 0) {
        beep();
    }
    if (counter > 0) return;
    lblMainTitle->setHidden(true);
    // The timer repeats, so without this it would call startGame again a second later.
    timer->invalidate();
    Console::print("GAME STARTED");
    startGame();
}

// ---- the round ------------------------------------------------------------------------------

void GameVC::startGame() {
    lblTime->setText(minutesSecondsText(gameCounter));
    showCard();
    gameTimer = Timer::scheduledTimer(GameRules::tickInterval, self(), "gameStarted", Any(), true);
}

void GameVC::gameStarted() {
    startMotionUpdates();
    // Lowered first, so the beeps, the taps and the label all use the seconds left after this
    // tick. In a 60 second round the first tick leaves 59 and is silent, and the next leaves 58
    // and beeps once. The tick leaving 0 has no beeps, so the game-over sound is not mixed with
    // new ones.
    gameCounter -= 1;
    playCountdownBeeps();
    if (gameCounter <= GameRules::hapticTapsFrom) softTap();
    lblTime->setText(minutesSecondsText(gameCounter));
    if (gameCounter > 0) return;
    SoundManager::shared().playSound(SoundNames::gameOver);
    // Refuses further answers. It does not hold up the time-out itself, which handleGameState
    // deals with before it looks at this flag.
    stopMotionSensorOnGameOver = true;
    handleGameState(GameStates::timesUp);
}

void GameVC::playCountdownBeeps() {
    // 12 seconds left gives one beep, 8 gives two, 3 gives three and 1 gives none.
    beeps(GameRules::beepsAt(gameCounter));
}

void GameVC::handleGameState(GameStates state) {
    // Time-out comes before the lock check, so it gets through even while an answer's feedback is
    // showing. The saveAnswer still pending from that answer then finds gameCounter at 0 and drops
    // it.
    if (state == GameStates::timesUp) {
        lblMainTitle->setHidden(false);
        viewWordView->setHidden(true);
        imgWord->setHidden(true);
        viewMain->setBackgroundColor(UIColor::systemRed());
        lblMainTitle->setTextColor(UIColor::systemRed());
        lblMainTitle->setText("TIME\u2019S UP!");
        viewTimer->setHidden(true);
        // Without this the repeating clock would run below zero and schedule the hand-over again
        // on every tick.
        gameTimer->invalidate();
        motionManager = nullptr;
        FirebaseService::logEvent(AnalyticsEvents::timesUp, {});
        auto me = self<GameVC>();
        mainQueue().asyncAfter(DispatchTime::now() + GameRules::timesUpSeconds,
                               [me] { me->dismissToRootAndShowGameOver(); });
        return;
    }

    // An answer within the lock is ignored entirely: no event, no sound, no record. After one
    // accepted at 0 seconds, the next card shows at 1 and a new answer counts from 2.
    if (stopMotionSensorOnGameOver) return;
    const bool correct = state == GameStates::correct;
    stopMotionSensorOnGameOver = true;
    auto me = self<GameVC>();
    mainQueue().asyncAfter(DispatchTime::now() + GameRules::answerLock,
                           [me] { me->stopMotionSensorOnGameOver = false; });
    FirebaseService::logEvent(
        correct ? AnalyticsEvents::correctAnswer : AnalyticsEvents::passAnswer, {});
    auto colour = correct ? UIColor::systemGreen() : UIColor::systemOrange();
    viewMain->setBackgroundColor(colour);
    lblMainTitle->setTextColor(colour);
    viewWordView->setHidden(true);
    imgWord->setHidden(true);
    lblMainTitle->setHidden(false);
    lblMainTitle->setText(correct ? "CORRECT!" : "PASS");
    SoundManager::shared().playSound(correct ? SoundNames::correct : SoundNames::wrongOrNext);
    // The record waits for the feedback to end. selectedQuestion still names the answered card
    // then, because the next showCard runs only from saveAnswer.
    mainQueue().asyncAfter(DispatchTime::now() + GameRules::feedbackSeconds,
                           [me, correct] { me->saveAnswer(correct); });
}

void GameVC::setOrientationLock(UIInterfaceOrientationMask mask, int64_t rotateTo) {
    // The allowed mask changes before the device is told to turn, so the turn is requested under
    // the new mask.
    if (auto delegate = appServices()) delegate->setOrientation(mask);
    UIDevice::current()->setValue(Any(rotateTo), "orientation");
    UIViewAnimation::setAnimationsEnabled(true);
}

// ---- cards ----------------------------------------------------------------------------------

std::string GameVC::nextWord() {
    // Words are drawn without putting them back, and the pile is refilled only when empty. With
    // three different words, each comes once in every three cards, though the last of one pass may
    // also be the first of the next. If the category has no words, the result is empty and nothing
    // is erased.
    if (arrDynamicWords.empty()) arrDynamicWords = arrWords;
    std::string word;
    if (!arrDynamicWords.empty()) word = arrDynamicWords[randomIndex(arrDynamicWords.size())];
    // The first equal entry goes, so a word listed twice still comes twice per pass.
    auto found = std::find(arrDynamicWords.begin(), arrDynamicWords.end(), word);
    if (found != arrDynamicWords.end()) arrDynamicWords.erase(found);
    return word;
}

void GameVC::showCard() {
    const std::string word = nextWord();
    viewWordView->setHidden(!showWords);
    imgWord->setHidden(false);
    lblWord->setText(word);
    auto picture = UIImage::named(pictureName(word));
    // An empty image, so the previous card's picture never stays behind.
    imgWord->setImage(picture ? picture : std::make_shared<UIImage>());
    // Remembered for saveAnswer, which runs later and has no other link to the card on screen.
    selectedQuestion = word;
}

void GameVC::showNextWord() {
    viewMain->setBackgroundColor(UIColor::clear());
    lblMainTitle->setHidden(true);
    showCard();
}

void GameVC::saveAnswer(bool correct) {
    // After time-out the answer is dropped: no record and no next card.
    if (gameCounter < 1) return;
    arrAllQuestions.push_back(std::make_shared<Question>(selectedQuestion, correct));
    showNextWord();
}

// ---- tilts ----------------------------------------------------------------------------------

void GameVC::startMotionUpdates() {
    // The manager it replaces is released here, which ends that one's updates.
    motionManager = std::make_shared<CMMotionManager>();
    motionManager->setAccelerometerUpdateInterval(GameRules::sampleInterval);
    auto me = self<GameVC>();
    // The handler keeps the screen alive for as long as the manager holds it, so motionManager has
    // to be cleared when the round ends or the screen goes.
    motionManager->startAccelerometerUpdates(OperationQueue::current(),
                                             [me](const std::shared_ptr<CMAccelerometerData>& data,
                                                  const std::shared_ptr<CMMotionError>& error) {
                                                 me->handleAccelerometerData(data, error);
                                             });
}

void GameVC::handleAccelerometerData(const std::shared_ptr<CMAccelerometerData>& data,
                                     const std::shared_ptr<CMMotionError>& error) {
    // An error is only logged; the updates are not stopped, and the next clock tick starts a new
    // manager anyway.
    if (error) {
        Console::print(error->localizedDescription());
        return;
    }
    if (!data) return;
    processAcceleration(data->acceleration.x, data->acceleration.y, data->acceleration.z);
}

void GameVC::processAcceleration(double, double, double z) {
    // The detector disarms before the feedback looks at the lock, so a tilt made while the
    // lock holds is used up. The re-arm band runs right up to the guessed threshold.
    // A z that is not a number fails every comparison and changes nothing.
    if (z >= GameRules::guessedTilt) {
        if (!tempPauseGame) {
            tempPauseGame = true;
            handleGameState(GameStates::correct);
        }
    } else if (z <= GameRules::passedTilt) {
        if (!tempPauseGame) {
            tempPauseGame = true;
            handleGameState(GameStates::pass);
        }
    } else if (z >= GameRules::rearmTilt) {
        tempPauseGame = false;
    }
}

// ---- hand-over ------------------------------------------------------------------------------

void GameVC::dismissToRootAndShowGameOver() {
    // If the player left during the time-out message, the view is no longer in a window, and the
    // hand-over ends here without a results screen.
    auto window = isViewLoaded() ? view()->window() : nullptr;
    if (!window) return;
    auto root = window->rootViewController();
    if (!root) return;
    auto me = self<GameVC>();
    // Dismissing from the root clears the whole chain, including an earlier results screen beneath
    // this round. The captured pointer keeps this object and its answers alive until
    // presentGameOver has read them.
    root->dismiss(false, [me] {
        mainQueue().asyncAfter(DispatchTime::now() + GameRules::resultsDelay,
                               [me] { me->presentGameOver(); });
    });
}

void GameVC::presentGameOver() {
    auto gameOver = loadFromNib<GameOverVC>();
    // Set before presenting, because the results screen reads them as its view loads. The length
    // comes from gameDuration, as gameCounter has run down to 0. The play count goes over
    // unchanged; the results screen adds one when it starts another round.
    gameOver->categoryObj = categoryObj;
    gameOver->arrQuestions = arrAllQuestions;
    gameOver->currentTimeSeconds = gameDuration;
    gameOver->showWords = showWords;
    gameOver->gamePlayCount = gamePlayCount;
    auto nav = std::make_shared<UINavigationController>(gameOver);
    if (auto top = topMostViewControllerOfKeyWindow()) top->present(nav, true);
}

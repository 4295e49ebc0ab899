#pragma once
// The round screen: the prompt to put the device on the forehead, the five-second get-ready
// countdown, the cards with the round clock, tilt answers with their feedback, time's up, and
// the hand-over of the answered cards to the results screen.
//
// Sections: launch and life cycle · actions · timer targets · the round · cards · tilts ·
// hand-over · fields.
//
// The screen comes from the storyboard "Main" (scene "GameVC"); its presenter sets the launch
// parameters before the view loads. One screen plays one round. Timers and delayed blocks hold
// it strongly and none of the blocks is ever cancelled: what they do after the screen has gone
// is part of its behaviour (a late hand-over finds no window and shows nothing).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/GameRules.h"
#include "game/GameStates.h"
#include "game/Question.h"
#include "kit/ParentViewController.h"
#include "uikit/UIKitTypes.h"

class CMAccelerometerData;
class CMMotionError;
class CMMotionManager;
class CategoryDataModel;
class NSLayoutConstraint;
class Timer;
class UIBarButtonItem;
class UIButton;
class UIImageView;
class UILabel;
class UIView;
class UIViewController;

class GameVC : public ParentViewController {
public:
    VM_CLASS(GameVC, ParentViewController)

    // Draws an index from 0 up to, not including, the bound. Process-wide, so that rounds the
    // game starts by itself (a new round from the results screen) use it too.
    using RandomSource = std::function<size_t(size_t bound)>;
    // An empty function goes back to the system's uniform generator.
    static void setRandomSource(RandomSource source);

    // What a presenter hands a new round: its length (both gameCounter and gameDuration), its
    // category (shared), whether it shows the words, and its place in the chain of rounds.
    struct Launch {
        int64_t length = GameRules::defaultTime;
        std::shared_ptr<CategoryDataModel> category;
        bool showWords = false;
        int64_t playCount = 1;
        // The set-up screen's round comes in a navigation controller of its own (over full
        // screen on a tablet); the results screen's comes bare.
        bool inNavigationController = false;
    };
    // Builds a round screen from the storyboard scene "GameVC" with these launch parameters,
    // styled to come over the presenter's context with a cross-dissolve, and presents it from
    // `presenter`, animated. A scene of another class is a fault of the storyboard and stops
    // the program.
    static void presentRound(UIViewController& presenter, const Launch& launch);

    // ---- UIViewController ---------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ---- ParentViewController -----------------------------------------------------------------
    void leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>& sender) override;
    void rightBarButtonClicked(const std::shared_ptr<UIBarButtonItem>& sender) override;

    // ---- actions ------------------------------------------------------------------------------
    void btnStartGame(const std::shared_ptr<NSObject>& sender);
    void tapFunction(const std::shared_ptr<NSObject>& sender);
    void cancelTimerButtonTapped(const std::shared_ptr<NSObject>& sender);
    void btnBack(const std::shared_ptr<NSObject>& sender);

    // ---- timer targets ------------------------------------------------------------------------
    void getReady();     // one get-ready tick
    void gameStarted();  // one tick of the round clock

    // ---- the round ----------------------------------------------------------------------------
    void setupView();
    void showPlaceOnForehead();
    void startGame();
    void playCountdownBeeps();
    void handleGameState(GameStates state);
    void setOrientationLock(UIInterfaceOrientationMask mask, int64_t rotateTo);

    // ---- cards --------------------------------------------------------------------------------
    std::string nextWord();
    void showNextWord();
    void saveAnswer(bool correct);

    // ---- tilts --------------------------------------------------------------------------------
    void startMotionUpdates();
    void handleAccelerometerData(const std::shared_ptr<CMAccelerometerData>& data,
                                 const std::shared_ptr<CMMotionError>& error);
    void processAcceleration(double x, double y, double z);

    // ---- hand-over ----------------------------------------------------------------------------
    void dismissToRootAndShowGameOver();
    void presentGameOver();

    // ---- outlets (weak; connected by the storyboard scene) -------------------------------------
    Outlet<UILabel> lblTapToContinue{"lblTapToContinue"};
    Outlet<UIView> viewTimer{"viewTimer"};
    Outlet<UILabel> lblTime{"lblTime"};
    Outlet<UILabel> lblMainTitle{"lblMainTitle"};
    Outlet<UIButton> btnStartGameOutlet{"btnStartGame"};
    Outlet<UIView> viewWhiteBox{"viewWhiteBox"};
    Outlet<UIView> viewMain{"viewMain"};
    Outlet<UILabel> lblWord{"lblWord"};
    Outlet<UIView> viewWordView{"viewWordView"};
    Outlet<UIImageView> imgWord{"imgWord"};
    // Desktops without a motion sensor tilt with the arrow keys; this line says which.
    Outlet<UILabel> lblTiltKeys{"lblTiltKeys"};
    // The picture's bottom against the word's top; let go when the round shows no words.
    Outlet<NSLayoutConstraint> cnImgWordBottom{"cnImgWordBottom"};

    // ---- fields -------------------------------------------------------------------------------
    std::shared_ptr<Timer> timer;                  // the get-ready countdown; idle until the start
    std::shared_ptr<Timer> gameTimer;              // the round clock; idle until the first card
    int64_t counter = GameRules::getReadySeconds;  // get-ready seconds left; never reset
    int64_t gameCounter = GameRules::maxTime;      // round seconds left (launch parameter)
    std::shared_ptr<CMMotionManager> motionManager;  // replaced on every clock tick
    std::vector<std::string> arrWords;               // the category's words, in file order
    bool tempPauseGame = false;  // a tilt was taken; the device has not come back upright yet
    bool stopMotionSensorOnGameOver = false;  // the answer lock (2 s after an answer; time-out)
    std::shared_ptr<CategoryDataModel> categoryObj;  // launch parameter, shared
    std::string selectedQuestion;                    // the word of the card on screen
    int64_t gameDuration = 0;                        // launch parameter: the round length
    bool showWords = false;                          // launch parameter
    int64_t gamePlayCount = 0;                       // launch parameter: rounds in this chain
    std::vector<std::shared_ptr<Question>> arrAllQuestions;  // answers, in answer order
    std::vector<std::string> arrDynamicWords;  // the pool: words not dealt yet in this pass

    GameVC();
    ~GameVC() override;

private:
    void runStartSteps();
    void showCard();
    void showTiltKeysWhereNeeded();
    void layOutPictureAlone();
};

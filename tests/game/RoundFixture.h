#pragma once
// A running application on the manual clock, with a round screen presented the way the round
// set-up screen presents it, and readers for what the round played, tapped, logged and printed.
// The root stays the storyboard's first screen, so the results screen comes over it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "backend/headless/HeadlessBackend.h"
#include "content/CategoryDataModel.h"
#include "coremotion/CMMotionManager.h"
#include "foundation/Console.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "game/GameOverVC.h"
#include "game/GameVC.h"
#include "hosted/Analytics.h"
#include "kit/ScreenHelpers.h"
#include "kit/WindowValues.h"
#include "services/LocalSettings.h"
#include "uikit/OutletName.h"
#include "uikit/UIApplication.h"
#include "uikit/UIButton.h"
#include "uikit/UIDevice.h"
#include "uikit/UIImpactFeedbackGenerator.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIStoryboard.h"
#include "uikit/UIWindow.h"

class RoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        backend().sounds.clear();
        backend().keysDown.clear();
        backend().accelerometer.reset();
        UIImpactFeedbackGenerator::clearRecordedImpacts();
        Analytics::clearLoggedEvents();
        Console::clear();
        userDefaults().setBool(false, LocalSettingsKeys::isAllSetup);
        userDefaults().setBool(true, LocalSettingsKeys::isSoundEnable);
        CMMotionManager::setScriptedSource([this](double) { return CMAcceleration{0, 0, z}; });
        app = UIApplication::launch(LaunchOptions{deviceProfile});
    }

    void TearDown() override {
        CMMotionManager::setScriptedSource(nullptr);
        GameVC::setRandomSource(nullptr);
        UIApplication::terminateForTesting();
        RunLoop::main().reset();
    }

    static HeadlessBackend& backend() { return static_cast<HeadlessBackend&>(Backend::current()); }
    static UserDefaults& userDefaults() { return UserDefaults::standard(); }
    static double now() { return RunLoop::main().now(); }
    static void advance(double seconds) { RunLoop::main().advance(seconds); }
    std::shared_ptr<UIWindow> window() const { return app->keyWindow(); }

    static std::shared_ptr<CategoryDataModel> category(std::vector<std::string> words) {
        return std::make_shared<CategoryDataModel>("TEST (Unlocked)", std::move(words), "TEST", "");
    }

    // As the set-up screen starts a round: from the storyboard, wrapped in a new
    // navigation controller, presented on the top screen (over full screen on a tablet). The
    // prompt is up when this returns.
    std::shared_ptr<GameVC> presentRound(int64_t seconds, std::shared_ptr<CategoryDataModel> cat,
                                         bool showWords = true, int64_t playCount = 1,
                                         bool waitForPrompt = true) {
        auto game = std::dynamic_pointer_cast<GameVC>(
            UIStoryboard("Main").instantiateViewController("GameVC"));
        EXPECT_TRUE(game);
        game->gameCounter = seconds;
        game->gameDuration = seconds;
        game->categoryObj = std::move(cat);
        game->showWords = showWords;
        game->gamePlayCount = playCount;
        game->hidesBottomBarWhenPushed = true;
        game->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
        game->modalTransitionStyle = UIModalTransitionStyle::crossDissolve;
        auto nav = std::make_shared<UINavigationController>(game);
        if (window()->isTablet())
            nav->modalPresentationStyle = UIModalPresentationStyle::overFullScreen;
        topMostViewController(window()->rootViewController())->present(nav, true);
        RunLoop::main().runUntilIdle();
        Console::clear();
        if (waitForPrompt) advance(0.5);
        return game;
    }

    // A round already past the countdown: the first card is on screen and the clock has not
    // ticked yet.
    std::shared_ptr<GameVC> roundAtFirstCard(int64_t seconds, std::vector<std::string> words = {
                                                                  "Dog", "Owl", "Pizza", "Globe"}) {
        auto game = presentRound(seconds, category(std::move(words)));
        tap(*game->btnStartGameOutlet);
        advance(5);
        return game;
    }

    // A finger down and up at the centre of the view, as the user taps it.
    void tap(UIView& view) {
        auto b = view.bounds();
        CGPoint p = view.convert(CGPoint{b.midX(), b.midY()}, nullptr);
        app->handleEvent({BackendEvent::Type::touchDown, p.x, p.y});
        app->handleEvent({BackendEvent::Type::touchUp, p.x, p.y});
        RunLoop::main().runUntilIdle();
    }

    void tilt(double zValue, double seconds) {
        z = zValue;
        advance(seconds);
    }

    // The first view below `root` (itself included) that the interface file named so.
    static std::shared_ptr<UIView> viewNamed(const std::shared_ptr<UIView>& root,
                                             const std::string& name) {
        if (outletName(*root) == name) return root;
        for (const auto& sub : root->subviews())
            if (auto found = viewNamed(sub, name)) return found;
        return nullptr;
    }

    // ---- what happened --------------------------------------------------------------------------
    static bool near(double a, double b) { return std::abs(a - b) < 1e-6; }

    static int soundsIn(const std::string& name, double from, double to) {
        return static_cast<int>(std::count_if(
            backend().sounds.begin(), backend().sounds.end(),
            [&](const auto& s) { return s.name == name && s.t > from - 1e-6 && s.t < to - 1e-6; }));
    }
    static std::vector<double> soundTimes(const std::string& name) {
        std::vector<double> times;
        for (const auto& s : backend().sounds)
            if (s.name == name) times.push_back(s.t);
        return times;
    }
    static int tapsIn(double from, double to) {
        const auto& impacts = UIImpactFeedbackGenerator::recordedImpacts();
        return static_cast<int>(std::count_if(impacts.begin(), impacts.end(), [&](const auto& i) {
            EXPECT_EQ(i.style, "soft");
            return i.t > from - 1e-6 && i.t < to - 1e-6;
        }));
    }
    static std::vector<std::string> events() {
        std::vector<std::string> names;
        for (const auto& e : Analytics::loggedEvents()) names.push_back(e.name);
        return names;
    }
    // The answers' events, in order.
    static std::vector<std::string> answerEvents() {
        std::vector<std::string> names;
        for (const auto& e : events())
            if (e == "correct_answer" || e == "pass_answer") names.push_back(e);
        return names;
    }
    static std::vector<double> eventTimes(const std::string& name) {
        std::vector<double> times;
        for (const auto& e : Analytics::loggedEvents())
            if (e.name == name) times.push_back(e.time);
        return times;
    }
    static std::vector<std::string> consoleLines() {
        std::vector<std::string> lines;
        for (const auto& l : Console::lines()) lines.push_back(l.line);
        return lines;
    }
    static long consoleCount(const std::string& line) {
        auto lines = consoleLines();
        return std::count(lines.begin(), lines.end(), line);
    }
    static std::vector<std::pair<std::string, bool>> answers(const GameVC& game) {
        std::vector<std::pair<std::string, bool>> out;
        for (const auto& q : game.arrAllQuestions)
            out.push_back({q->question.value_or("?"), q->correct.value_or(false)});
        return out;
    }

    // The results screen on top of the window, if one is there.
    std::shared_ptr<GameOverVC> shownResults() const {
        return std::dynamic_pointer_cast<GameOverVC>(
            topMostViewController(window()->rootViewController()));
    }

    std::string deviceProfile;
    double z = 0;  // what the accelerometer reports, in g through the screen
    std::shared_ptr<UIApplication> app;
};

#pragma once
// The game as the figures drive it: the scripted driver's application on the manual clock,
// brought to the screens the figures measure, and a headless backend that gets frames on the
// program's own schedule.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "Driver.h"
#include "backend/headless/HeadlessBackend.h"
#include "coremotion/CMMotionManager.h"
#include "foundation/Any.h"
#include "foundation/Console.h"
#include "foundation/RunLoop.h"
#include "game/GameVC.h"
#include "uikit/UIApplication.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIScrollView.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

namespace benchsupport {

// The run loop's turn draws and presents a changed window only on a backend that is not the
// headless one (tests take their pictures on demand). This one keeps the headless frames in
// memory but, by another name, gets the program's frame schedule: a frame in every turn in
// which something changed, counted in frameCount.
class ProgramFramesBackend : public HeadlessBackend {
public:
    ProgramFramesBackend() : HeadlessBackend([] { return RunLoop::main().now(); }) {}
    std::string name() const override { return "headless-program-frames"; }
};

// Installs the backend above in place of the driver's; before launch.
inline ProgramFramesBackend& installProgramFrames() {
    auto backend = std::make_unique<ProgramFramesBackend>();
    auto& ref = *backend;
    Backend::install(std::move(backend));
    return ref;
}

// The home screen with the set-up done, its cross-dissolve over and the start-up answers in.
// beforeLaunch runs just before the launch: a turn observer added there runs ahead of the
// application's own in every turn.
inline void openHome(Driver& driver, const std::function<void()>& beforeLaunch = nullptr) {
    Console::setEcho(false);  // the game's own console lines would break up the table
    driver.set("isAllSetup", Any(true));
    if (beforeLaunch) beforeLaunch();
    driver.launch();
    driver.wait(2);
}

// From the home screen, the round of the category at that place in the grid (1: the first)
// with its first card on screen: the steps a player takes, as a script would write them.
inline std::shared_ptr<GameVC> playRoundToFirstCard(Driver& driver, int item) {
    driver.tap("item:" + std::to_string(item));
    driver.wait(1);
    driver.runScript("tap \"START\"\n");
    driver.wait(1);
    driver.tap("lblTapToContinue");
    driver.wait(6);
    return std::dynamic_pointer_cast<GameVC>(driver.topScreen());
}

// The round of the first category with its first card on screen and the tilt detector armed,
// the device upright.
inline std::shared_ptr<GameVC> openRoundAtFirstCard(
    Driver& driver, const std::function<void()>& beforeLaunch = nullptr) {
    CMMotionManager::setScriptedSource([](double) {
        return std::optional(CMAcceleration{0, 0, 0});
    });
    openHome(driver, beforeLaunch);
    auto round = playRoundToFirstCard(driver, 1);
    if (!round || !round->motionManager || !round->lblMainTitle->isHidden()) {
        throw std::runtime_error("the round did not reach its first card");
    }
    return round;
}

// Scrolls a view by 40 points (one wheel notch) a call: through the application, as the desktop
// delivers the wheel (hit test, the innermost scroll view that can move, layout of what comes
// into view), or with the content offset set directly. The content goes down notch by notch and
// turns back at either end.
class NotchScroller {
public:
    NotchScroller(UIApplication& app, UIScrollView& view, bool wheel)
        : app_(app), view_(view), wheel_(wheel) {
        const auto window = app.keyWindow();
        onWindow_ = view.convert(view.bounds(), window.get());
    }
    void operator()() {
        if (!scroll()) {
            step_ = -step_;
            ++turnsBack;
            scroll();
        }
    }
    double rangePoints() const {
        return view_.maximumContentOffset().y - view_.minimumContentOffset().y;
    }
    int turnsBack = 0;

private:
    bool scroll() {
        const double before = view_.contentOffset().y;
        if (wheel_) {
            BackendEvent e{BackendEvent::Type::wheel};
            e.x = onWindow_.midX();
            e.y = onWindow_.midY();
            e.dy = -step_;  // the wheel turned toward the user moves the content up
            app_.handleEvent(e);
        } else {
            const double lo = view_.minimumContentOffset().y, hi = view_.maximumContentOffset().y;
            view_.setContentOffset({0, std::clamp(before + step_, lo, hi)});
        }
        return view_.contentOffset().y != before;
    }
    UIApplication& app_;
    UIScrollView& view_;
    bool wheel_;
    CGRect onWindow_;
    double step_ = 40;  // points down the content
};

// One scrolling frame, repeated: a notch of NotchScroller followed by the render of the whole
// window at 3x.
inline void scrollFrames(benchmark::State& state, Driver& driver, UIScrollView& view, bool wheel) {
    auto app = driver.application();
    auto window = app->keyWindow();
    ViewRenderer renderer;
    renderer.render(*window, 3);
    NotchScroller scroll(*app, view, wheel);
    for (auto _ : state) {
        scroll();
        window->layoutIfNeeded();
        benchmark::DoNotOptimize(renderer.render(*window, 3));
    }
    state.counters["frames_drawn"] = static_cast<double>(renderer.framesDrawn() - 1);
    state.counters["turns_back"] = scroll.turnsBack;
    state.counters["range_pt"] = scroll.rangePoints();
}

// The home screen's category grid through scrollFrames: arg 0 the wheel, arg 1 the offset.
inline void homeGridScrollFrames(benchmark::State& state) {
    Driver driver;
    openHome(driver);
    auto grid = std::dynamic_pointer_cast<UIScrollView>(driver.find("collThems"));
    if (!grid || !driver.application()->keyWindow()) {
        state.SkipWithError("no category grid on the home screen");
        return;
    }
    scrollFrames(state, driver, *grid, state.range(0) == 0);
}

}  // namespace benchsupport

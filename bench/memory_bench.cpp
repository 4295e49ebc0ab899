// Memory at home after rounds: the real game on the program's frame schedule (every turn with a
// change is drawn, so each round decodes and shows its cards), played through the scripted
// driver on the manual clock. A round: a category from the home grid (a different one each
// time, in turn), START, the tap to continue, answers by tilting until the clock runs out, then
// SELECT NEW CARDS back to the home screen. VmRSS is read at home after 1, 5 and 20 rounds;
// the figure that matters is the growth from 1 to 20 against the size after 1.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "BenchSupport.h"
#include "ProcessFigures.h"
#include "game/GameOverVC.h"
#include "game/HomeVC.h"
#include "uikit/UIImage.h"

namespace {

constexpr int kCategoriesInView = 6;  // the first rows of the home grid, without scrolling

bool playOneRound(Driver& driver, int category, double& z) {
    if (!benchsupport::playRoundToFirstCard(driver, category)) return false;
    // Answer one card every two seconds until the results screen is up.
    for (int i = 0; i < 60 && std::dynamic_pointer_cast<GameVC>(driver.topScreen()); ++i) {
        z = 0.8;
        driver.wait(0.5);
        z = 0;
        driver.wait(1.5);
    }
    driver.wait(3);
    // The button sits below the list of this round's cards, out of view after a long round;
    // its action is what a tap after scrolling would reach.
    auto results = std::dynamic_pointer_cast<GameOverVC>(driver.topScreen());
    if (!results) return false;
    results->btnSelectNewCards(nullptr);
    driver.wait(3);
    return true;
}

void BM_MemoryAtHomeAfterRounds(benchmark::State& state) {
    for (auto _ : state) {
        double z = 0;
        Driver driver;
        CMMotionManager::setScriptedSource([&z](double) {
            return std::optional(CMAcceleration{0, 0, z});
        });
        benchsupport::installProgramFrames();
        benchsupport::openHome(driver);
        double after[21] = {};
        for (int r = 1; r <= 20; ++r) {
            if (!playOneRound(driver, (r - 1) % kCategoriesInView + 1, z)) {
                state.SkipWithError(("round " + std::to_string(r) + " did not start").c_str());
                CMMotionManager::setScriptedSource(nullptr);
                return;
            }
            after[r] = processfigures::statusKb("VmRSS") / 1024.0;
        }
        state.counters["rss_after_1_MiB"] = after[1];
        state.counters["rss_after_5_MiB"] = after[5];
        state.counters["rss_after_20_MiB"] = after[20];
        state.counters["growth_1_to_20_pct"] = (after[20] - after[1]) / after[1] * 100;
        state.counters["picture_cache_MiB"] = UIImage::decodedCacheBytes() / 1048576.0;
        state.counters["home_at_end"] =
            std::dynamic_pointer_cast<HomeVC>(driver.topScreen()) != nullptr;
        CMMotionManager::setScriptedSource(nullptr);
    }
}
BENCHMARK(BM_MemoryAtHomeAfterRounds)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

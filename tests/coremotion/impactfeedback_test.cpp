/*
 * Checks that impact taps leave two traces: a static list of recorded impacts and the headless
 * backend's haptics. Both outlive a single test, so the fixture empties them and rewinds the run
 * loop first. The tests then move the clock by hand, tap, and compare the traces with the times
 * and styles expected.
 */
#include <gtest/gtest.h>

#include <vector>

#include "backend/headless/HeadlessBackend.h"
#include "foundation/RunLoop.h"
#include "uikit/UIImpactFeedbackGenerator.h"

using Style = UIImpactFeedbackGenerator::FeedbackStyle;
using Impact = UIImpactFeedbackGenerator::RecordedImpact;

class ImpactFeedbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        UIImpactFeedbackGenerator::clearRecordedImpacts();
        backend().haptics.clear();
        backend().hapticsAvailable = true;
    }
    void TearDown() override { backend().hapticsAvailable = true; }
    // The cast is unchecked, so these tests need the headless backend to be the current one.
    static HeadlessBackend& backend() { return static_cast<HeadlessBackend&>(Backend::current()); }
    static void tap(Style style) {
        auto g = std::make_shared<UIImpactFeedbackGenerator>(style);
        g->impactOccurred();
    }
};

TEST_F(ImpactFeedbackTest, EveryTapIsRecordedWithItsTimeAndStyleAndRumbles) {
    RunLoop::main().advance(1.0);
    tap(Style::soft);
    // The clock now stands at 1.0 + 1.5 = 2.5, the time both later taps carry.
    RunLoop::main().advance(1.5);
    auto prepared = std::make_shared<UIImpactFeedbackGenerator>(Style::heavy);
    prepared->prepare();
    EXPECT_TRUE(UIImpactFeedbackGenerator::recordedImpacts().size() == 1) << "prepare is no tap";
    prepared->impactOccurred();
    tap(Style::light);
    EXPECT_EQ(UIImpactFeedbackGenerator::recordedImpacts(),
              (std::vector<Impact>{{1.0, "soft"}, {2.5, "heavy"}, {2.5, "light"}}));
    ASSERT_EQ(backend().haptics.size(), 3u);
    EXPECT_EQ(backend().haptics[0].t, 1.0);
    // Entries follow tap order: index 0 is the soft tap, index 1 the heavy one.
    EXPECT_LT(backend().haptics[0].strength, backend().haptics[1].strength)
        << "a soft tap is gentler than a heavy one";
    UIImpactFeedbackGenerator::clearRecordedImpacts();
    EXPECT_TRUE(UIImpactFeedbackGenerator::recordedImpacts().empty());
}

TEST_F(ImpactFeedbackTest, TapsAreRecordedEvenWithoutAHapticDevice) {
    backend().hapticsAvailable = false;
    // The clock stays at 0 throughout, so only list order tells the five taps apart.
    for (Style s : {Style::light, Style::medium, Style::heavy, Style::soft, Style::rigid}) tap(s);
    EXPECT_EQ(UIImpactFeedbackGenerator::recordedImpacts(),
              (std::vector<Impact>{
                  {0, "light"}, {0, "medium"}, {0, "heavy"}, {0, "soft"}, {0, "rigid"}}));
    EXPECT_TRUE(backend().haptics.empty());
}

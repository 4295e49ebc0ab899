#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "backend/WindowPlacement.h"

namespace {

// The phone's points, in portrait and in the round's landscape, on the displays a desktop
// player may have. Decoration is the default: 8 px sides and bottom, a 40 px title bar.
TEST(WindowPlacementTest, TheWindowAndItsTitleBarLandInsideTheUsableArea) {
    struct Case {
        const char* display;
        int w, h;           // points
        ScreenRect usable;  // in screen coordinates
        double preferred;   // screen coordinates per point the display asks for
        ScreenRect client;  // expected
        double unitsPerPoint;
    };
    const Case cases[] = {
        {"full HD, panel at the bottom", 390, 844, {0, 0, 1920, 1050}, 1, {765, 119, 390, 844}, 1},
        {"full HD, the round", 844, 390, {0, 0, 1920, 1050}, 1, {538, 346, 844, 390}, 1},
        // 692 / 844 of a point a coordinate: too short for the phone, so both sides shrink.
        {"1366x768, panel on top",
         390,
         844,
         {0, 28, 1366, 740},
         1,
         {523, 68, 320, 692},
         692.0 / 844},
        {"1366x768, the round", 844, 390, {0, 28, 1366, 740}, 1, {261, 219, 844, 390}, 1},
        {"tiny 320x240", 390, 844, {0, 0, 320, 240}, 1, {115, 40, 89, 192}, 192.0 / 844},
        {"tiny 320x240, the round", 844, 390, {0, 0, 320, 240}, 1, {8, 66, 304, 140}, 304.0 / 844},
        // Coordinates are pixels on a 4K display at 192 dpi: two of them a point.
        {"4K high density", 390, 844, {0, 0, 3840, 2112}, 2, {1530, 228, 780, 1688}, 2},
        // The system scales windows itself: coordinates are points, the drawable is 2x.
        {"4K, system-scaled", 390, 844, {0, 0, 1920, 1056}, 1, {765, 122, 390, 844}, 1},
        {"a second display to the right",
         390,
         844,
         {1920, 0, 1280, 1024},
         1,
         {2365, 106, 390, 844},
         1},
        {"the tablet on 1366x768",
         768,
         1024,
         {0, 0, 1366, 768},
         1,
         {413, 40, 540, 720},
         720.0 / 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        WindowPlacement p = placeWindow(c.w, c.h, c.usable, c.preferred);
        EXPECT_EQ(p.client, c.client)
            << p.client.x << "," << p.client.y << " " << p.client.w << "x" << p.client.h;
        EXPECT_NEAR(p.unitsPerPoint, c.unitsPerPoint, 1e-9);
        // Whatever the numbers, the whole window, title bar included, is on the display and
        // keeps the phone's shape.
        EXPECT_GE(p.client.x - 8, c.usable.x);
        EXPECT_GE(p.client.y - 40, c.usable.y);
        EXPECT_LE(p.client.x + p.client.w + 8, c.usable.x + c.usable.w);
        EXPECT_LE(p.client.y + p.client.h + 8, c.usable.y + c.usable.h);
        EXPECT_NEAR(double(p.client.w) / p.client.h, double(c.w) / c.h, 0.01);
    }
}

TEST(WindowPlacementTest, OddInputsStillGiveAWindowWithItsTitleBarReachable) {
    // A display smaller than its decoration: the floor size, at the usable area's top left.
    WindowPlacement speck = placeWindow(390, 844, {100, 50, 20, 20});
    EXPECT_DOUBLE_EQ(speck.unitsPerPoint, 0.1);
    EXPECT_EQ(speck.client, (ScreenRect{108, 90, 39, 84}));
    // No usable area known: the preferred size, nowhere in particular.
    EXPECT_EQ(placeWindow(390, 844, {}, 2).client.w, 780);
    // A bad preference or size does not poison the arithmetic.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(placeWindow(390, 844, {0, 0, 1920, 1050}, nan).client.w, 390);
    EXPECT_EQ(placeWindow(0, 844, {0, 0, 1920, 1050}).client.w, 0);
}

TEST(WindowPlacementTest, OnlyAReallyDenseDisplayAsksForMoreThanOneCoordinateAPoint) {
    const struct {
        double dpi, units;
    } cases[] = {{96, 1},  {0, 1},   {-5, 1},  {std::nan(""), 1}, {144, 1},
                 {168, 2}, {192, 2}, {288, 3}, {600, 3}};
    for (const auto& c : cases) EXPECT_EQ(preferredUnitsPerPoint(c.dpi), c.units) << c.dpi;
}

}  // namespace

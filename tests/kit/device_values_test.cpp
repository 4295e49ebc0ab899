// The screen-height flags and their one-time capture.

#include <gtest/gtest.h>

#include "kit/DeviceValues.h"
#include "uikit/UIScreen.h"

namespace {

// Flags come from exact height comparisons, so 667.5 sets none. The notch needs both a phone and a
// height of at least 812: 811 fails by one point, and a tablet of 896 gets its height flag but no
// notch.
TEST(ScreenHeightFlagsTest, EachFlagIsOneExactHeightAndTheNotchNeedsATallPhone) {
    const struct {
        CGFloat height;
        bool phone;
        bool h568, h667, h736, h896, notch;
    } cases[] = {
        {568, true, true, false, false, false, false},
        {667, true, false, true, false, false, false},
        {736, true, false, false, true, false, false},
        {896, true, false, false, false, true, true},
        {812, true, false, false, false, false, true},
        {811, true, false, false, false, false, false},
        {667.5, true, false, false, false, false, false},
        {1024, false, false, false, false, false, false},
        {896, false, false, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << (c.phone ? " phone" : " tablet"));
        auto f = screenHeightFlags(c.height, c.phone);
        EXPECT_EQ(f.isScreenHeight568, c.h568);
        EXPECT_EQ(f.isScreenHeight667, c.h667);
        EXPECT_EQ(f.isScreenHeight736, c.h736);
        EXPECT_EQ(f.isScreenHeight896, c.h896);
        EXPECT_EQ(f.hasNotch, c.notch);
    }
}

TEST(DeviceValuesTest, TheValuesAreTakenOnceAndKept) {
    // Screen and idiom are set before the old values are forgotten, so whichever read captures
    // them next finds 375 by 667 on a phone, not what an earlier test left.
    UIScreen::setMain(375, 667, 2);
    UIDevice::current()->setUserInterfaceIdiom(UIUserInterfaceIdiom::phone);
    DeviceValuesTestApi::forgetValues();
    EXPECT_TRUE(isScreenHeight667());
    EXPECT_EQ(screenSize(), CGSize(375, 667));
    EXPECT_TRUE(isPhone());
    EXPECT_FALSE(isPad());

    // A later change of the screen (a rotation, another profile) does not reach them.
    UIScreen::setMain(667, 375, 2);
    // The idiom now says pad, yet isPhone() below must still answer from the captured value.
    UIDevice::current()->setUserInterfaceIdiom(UIUserInterfaceIdiom::pad);
    EXPECT_EQ(screenWidth(), 375);
    EXPECT_EQ(screenHeight(), 667);
    EXPECT_TRUE(isPhone());
    EXPECT_EQ(currentDevice(), UIDevice::current());
    EXPECT_EQ(mainScreen(), UIScreen::main());

    // Screen, device and captured values are shared by the whole process. Forgetting comes last,
    // so a later test cannot inherit 375 by 667.
    UIScreen::setMain(390, 844, 3);
    UIDevice::current()->reset();
    DeviceValuesTestApi::forgetValues();
}

TEST(DeviceTest, OrientationRequestsReachTheHandlerAndOtherKeysAreIgnored) {
    auto device = UIDevice::current();
    std::vector<int> requested;
    device->setOrientationHandler([&](int o) { requested.push_back(o); });
    // Of the three writes the handler sees just the first: the second has the right key but text
    // for a value, the third a number under another key. The accepted 4 also becomes the device's
    // orientation, landscapeRight.
    device->setValue(Any(4), "orientation");
    device->setValue(Any("sideways"), "orientation");
    device->setValue(Any(1), "brightness");
    EXPECT_EQ(requested, std::vector<int>{4});
    EXPECT_EQ(device->orientation(), UIDeviceOrientation::landscapeRight);
    EXPECT_EQ(device->systemVersion(), "17.0");
    device->reset();
}

}  // namespace

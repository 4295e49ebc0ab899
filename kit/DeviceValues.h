#pragma once
// The screen and device values many screens read: the main screen and its metrics, the device
// and its idiom, and the screen-height flags. Each is taken from the platform at its first use
// and never recomputed, so the metrics stay those of the portrait screen the program started
// with, whatever the orientation later. The flags compare the height exactly, with no
// tolerance; screenHeightFlags() is the same rule for any height.

#include <memory>

#include "coregraphics/CGGeometry.h"
#include "uikit/UIDevice.h"

class UIScreen;

std::shared_ptr<UIScreen> mainScreen();
CGRect screenBounds();
CGSize screenSize();
CGFloat screenWidth();
CGFloat screenHeight();

std::shared_ptr<UIDevice> currentDevice();
UIUserInterfaceIdiom deviceIdiom();
bool isPhone();
bool isPad();

bool isScreenHeight568();
bool isScreenHeight667();
bool isScreenHeight736();
bool isScreenHeight896();
// A phone at least 812 points tall.
bool hasNotch();

struct ScreenHeightFlags {
    bool isScreenHeight568 = false;
    bool isScreenHeight667 = false;
    bool isScreenHeight736 = false;
    bool isScreenHeight896 = false;
    bool hasNotch = false;
};
ScreenHeightFlags screenHeightFlags(CGFloat screenHeight, bool isPhone);

// For tests that need another screen: the next use takes the values afresh.
struct DeviceValuesTestApi {
    static void forgetValues();
};

/*
 * Takes a single snapshot of the screen and device and answers each getter from it. The first
 * getter called fills the snapshot under a mutex; later calls read the stored values, so they do
 * not follow a rotation. The height flags are worked out by screenHeightFlags, which depends on
 * nothing but its arguments and can be called for any height.
 */
#include "kit/DeviceValues.h"

#include <mutex>
#include <optional>

#include "uikit/UIScreen.h"

namespace {
// One snapshot; its bounds, idiom and flags belong together because they are read in the same
// pass.
struct Taken {
    std::shared_ptr<UIScreen> screen;
    CGRect bounds;
    std::shared_ptr<UIDevice> device;
    UIUserInterfaceIdiom idiom = UIUserInterfaceIdiom::phone;
    ScreenHeightFlags flags;
};

// A local static is built on first use, so a getter called during another file's static
// initialisation still finds a ready mutex. takenValues relies on the same rule.
std::mutex& takenMutex() {
    static std::mutex m;
    return m;
}

// Empty means that nothing has been read yet, or that forgetValues has cleared it.
std::optional<Taken>& takenValues() {
    static std::optional<Taken> values;
    return values;
}

// All of them at once, at the first use of any: they are read together by the same screens, and
// the flags need both the height and the idiom.
const Taken& taken() {
    std::lock_guard<std::mutex> lock(takenMutex());
    auto& values = takenValues();
    if (!values) {
        // Filled as a local and stored only when complete, so an exception part-way leaves the
        // snapshot empty and the next call starts again.
        Taken t;
        t.screen = UIScreen::main();
        t.bounds = t.screen->bounds();
        t.device = UIDevice::current();
        t.idiom = t.device->userInterfaceIdiom();
        t.flags = screenHeightFlags(t.bounds.size.height, t.idiom == UIUserInterfaceIdiom::phone);
        values = t;
    }
    return *values;
}
}  // namespace

// The exact flags and hasNotch are independent: a phone 896 points tall sets both
// isScreenHeight896 and hasNotch, one of 736 sets only isScreenHeight736. A tablet 1024 points
// tall passes the height test but fails the phone test, so it sets none.
ScreenHeightFlags screenHeightFlags(CGFloat height, bool phone) {
    ScreenHeightFlags f;
    f.isScreenHeight568 = height == 568;
    f.isScreenHeight667 = height == 667;
    f.isScreenHeight736 = height == 736;
    f.isScreenHeight896 = height == 896;
    f.hasNotch = height >= 812 && phone;
    return f;
}

std::shared_ptr<UIScreen> mainScreen() {
    return taken().screen;
}
CGRect screenBounds() {
    return taken().bounds;
}
CGSize screenSize() {
    return taken().bounds.size;
}
CGFloat screenWidth() {
    return taken().bounds.size.width;
}
CGFloat screenHeight() {
    return taken().bounds.size.height;
}

std::shared_ptr<UIDevice> currentDevice() {
    return taken().device;
}
UIUserInterfaceIdiom deviceIdiom() {
    return taken().idiom;
}
bool isPhone() {
    return taken().idiom == UIUserInterfaceIdiom::phone;
}
// Not the opposite of isPhone: an idiom that is neither makes both false.
bool isPad() {
    return taken().idiom == UIUserInterfaceIdiom::pad;
}

bool isScreenHeight568() {
    return taken().flags.isScreenHeight568;
}
bool isScreenHeight667() {
    return taken().flags.isScreenHeight667;
}
bool isScreenHeight736() {
    return taken().flags.isScreenHeight736;
}
bool isScreenHeight896() {
    return taken().flags.isScreenHeight896;
}
bool hasNotch() {
    return taken().flags.hasNotch;
}

void DeviceValuesTestApi::forgetValues() {
    std::lock_guard<std::mutex> lock(takenMutex());
    takenValues().reset();
}

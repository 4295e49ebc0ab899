#pragma once
// The device the program runs as: its idiom (phone or tablet, from the device profile the
// application starts with, or set by a test), the system version it reports, its model and the
// hardware identifier of the profile. Rotation requests ("orientation" through setValue) go to
// the handler the application installs.

#include <functional>
#include <memory>
#include <string>

#include "foundation/NSObject.h"

// Raw values as the platform defines them.
enum class UIUserInterfaceIdiom : int { unspecified = -1, phone = 0, pad = 1 };

enum class UIDeviceOrientation : int {
    unknown = 0,
    portrait = 1,
    portraitUpsideDown = 2,
    landscapeLeft = 3,
    landscapeRight = 4,
    faceUp = 5,
    faceDown = 6,
};

class UIDevice : public NSObject {
public:
    VM_CLASS(UIDevice, NSObject)

    static std::shared_ptr<UIDevice> current();

    UIUserInterfaceIdiom userInterfaceIdiom() const { return idiom_; }
    void setUserInterfaceIdiom(UIUserInterfaceIdiom idiom) { idiom_ = idiom; }
    // "17.0", the version the game's texts were written against.
    std::string systemVersion() const { return "17.0"; }
    // "iPhone" or "iPad", by the idiom.
    std::string model() const;
    std::string name() const { return model(); }
    // The device profile's identifier (what the platform's hardware model query answers).
    const std::string& modelIdentifier() const { return modelIdentifier_; }

    // For the application at launch: the idiom and hardware identifier of its profile.
    void configure(UIUserInterfaceIdiom idiom, const std::string& modelIdentifier);

    // Key-value access as the game uses it: "orientation" takes a whole number (a
    // UIDeviceOrientation raw value), remembers it and hands it to the orientation handler.
    // Other keys and values of another kind are printed to the console and ignored.
    void setValue(const Any& value, const std::string& forKey);
    Any value(const std::string& forKey) const;
    UIDeviceOrientation orientation() const { return orientation_; }

    // Installed by the application: turns the window for a requested orientation.
    void setOrientationHandler(std::function<void(int orientation)> handler) {
        orientationHandler_ = std::move(handler);
    }

    // Back to a phone in portrait without a handler (between tests).
    void reset();

private:
    UIUserInterfaceIdiom idiom_ = UIUserInterfaceIdiom::phone;
    std::string modelIdentifier_ = "phone-390x844";
    UIDeviceOrientation orientation_ = UIDeviceOrientation::portrait;
    std::function<void(int)> orientationHandler_;
};

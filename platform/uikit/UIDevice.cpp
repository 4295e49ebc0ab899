/*
 * Holds the one device object the program shares, with its idiom, model identifier and
 * orientation. An orientation request comes in through setValue, is stored, and is then passed to
 * the installed handler.
 */
#include "uikit/UIDevice.h"

#include "foundation/Console.h"

VM_REGISTER_CLASS(UIDevice, NSObject) {}

std::shared_ptr<UIDevice> UIDevice::current() {
    // Created on the first call and kept for good; reset restores its fields in place, so pointers
    // already handed out stay valid.
    static const std::shared_ptr<UIDevice> device = std::make_shared<UIDevice>();
    return device;
}

std::string UIDevice::model() const {
    return idiom_ == UIUserInterfaceIdiom::pad ? "iPad" : "iPhone";
}

void UIDevice::configure(UIUserInterfaceIdiom idiom, const std::string& modelIdentifier) {
    idiom_ = idiom;
    modelIdentifier_ = modelIdentifier;
}

void UIDevice::setValue(const Any& value, const std::string& forKey) {
    if (forKey != "orientation") {
        Console::print("UIDevice: no settable value for the key '" + forKey + "'");
        return;
    }
    auto raw = value.asInteger();
    if (!raw) {
        Console::print("UIDevice: the orientation must be a whole number, not " +
                       value.description());
        return;
    }
    // Stored before the handler runs, so a handler that reads orientation() gets the new value: 3
    // reads as landscapeLeft.
    orientation_ = static_cast<UIDeviceOrientation>(*raw);
    // The handler may replace itself; call a copy.
    if (auto handler = orientationHandler_) handler(static_cast<int>(*raw));
}

Any UIDevice::value(const std::string& forKey) const {
    if (forKey == "orientation") return Any(static_cast<int>(orientation_));
    return Any();
}

void UIDevice::reset() {
    idiom_ = UIUserInterfaceIdiom::phone;
    modelIdentifier_ = "phone-390x844";
    orientation_ = UIDeviceOrientation::portrait;
    orientationHandler_ = nullptr;
}

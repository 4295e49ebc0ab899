#include "kit/WindowValues.h"

#include "kit/AppServices.h"
#include "uikit/UIApplication.h"

namespace {
// What was taken from one application object. Held weakly, so that nothing kept here keeps an
// ended application or its delegate alive.
struct Taken {
    std::weak_ptr<UIApplication> application;
    bool delegateTaken = false;
    std::weak_ptr<AppServices> delegate;
};

Taken& takenFromRunningApplication() {
    static Taken taken;
    auto app = UIApplication::shared();
    if (taken.application.lock() != app) taken = Taken{app};
    return taken;
}
}  // namespace

std::shared_ptr<UIApplication> sharedApplication() {
    return takenFromRunningApplication().application.lock();
}

std::shared_ptr<AppServices> appServices() {
    Taken& taken = takenFromRunningApplication();
    if (!taken.delegateTaken) {
        auto app = taken.application.lock();
        if (!app) return nullptr;
        taken.delegateTaken = true;
        taken.delegate = std::dynamic_pointer_cast<AppServices>(app->delegateObject());
    }
    return taken.delegate.lock();
}

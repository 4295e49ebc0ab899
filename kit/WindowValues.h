#pragma once
// The global values that come from the running application: the application object and what
// its delegate offers. The screen and device values live in kit/DeviceValues.h.
//
// Each is worked out on its first use and then kept. They are kept for the application object
// they were taken from: the program has exactly one, so there they never change; a test that
// launches a new application gets that application's values.

#include <memory>

class AppServices;
class UIApplication;

// The application object, or none before one is running.
std::shared_ptr<UIApplication> sharedApplication();
// The application's delegate when it offers the app's services, otherwise none. Taken at its
// first use for the running application: used before the delegate exists, it stays none.
std::shared_ptr<AppServices> appServices();

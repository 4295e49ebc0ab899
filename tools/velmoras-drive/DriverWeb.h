#pragma once
// The driver's view of web pages: the dump's "web" entry, and whether a page is still on its way
// (its file or host answers in real time, not on the manual clock).

#include <memory>
#include <vector>

#include "foundation/Any.h"

class UIViewController;
class UIWindow;

namespace DriverWeb {

// {"url", "title", "loading"} of the top-most web view on screen, or none.
Any dump(UIWindow& window, const std::vector<std::shared_ptr<UIViewController>>& screens);
// Waits (real time, bounded) until no web view on screen is loading.
void settle(UIWindow& window, const std::vector<std::shared_ptr<UIViewController>>& screens);

}  // namespace DriverWeb

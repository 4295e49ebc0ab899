#pragma once
// How the driver reads the running application: the chain of screens, the views a script can
// name, and the parts of the dump that describe screens, bars and alerts.

#include <memory>
#include <string>
#include <vector>

#include "foundation/Any.h"

class UIView;
class UIViewController;
class UIWindow;

namespace DriverInspect {
// From the window's root along the presented chain (each a container or a plain screen).
std::vector<std::shared_ptr<UIViewController>> screens(UIWindow& window);
// The screen shown inside a container (a navigation controller's top), else the screen itself.
std::shared_ptr<UIViewController> visibleScreen(const std::shared_ptr<UIViewController>& screen);
// The view a script names, searching the top-most screen first, among visible views.
std::shared_ptr<UIView> findTarget(UIWindow& window,
                                   const std::vector<std::shared_ptr<UIViewController>>& screens,
                                   const std::string& target, bool quoted);
// Adds "screens", "top", "alert", "navigationBar" and "views" to the dump.
void dumpScreens(UIWindow& window, const std::vector<std::shared_ptr<UIViewController>>& screens,
                 AnyMap& out);
// What a person reads on the view, if anything (a label's text, a button's title, ...).
std::optional<std::string> visibleText(const UIView& view);
// Visible: not hidden, alpha above 0, for it and every ancestor, and inside the window.
bool isVisible(const UIView& view, const UIWindow& window);
AnyList mails();
AnyList reviewPrompts();
bool isDeviceName(const std::string& name);
}  // namespace DriverInspect

/*
 * Collects the web views of the given screens by walking their view trees, for two uses. The dump
 * describes the first one that is visible in the window, while settling runs the main loop until
 * none of those collected is loading, visible or not.
 */
#include "DriverWeb.h"

#include <functional>

#include "DriverInspect.h"
#include "foundation/RunLoop.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"
#include "webkit/WKWebView.h"

namespace DriverWeb {

namespace {

// Upper limit of the wait, so a page that never finishes loading cannot hold up the script.
constexpr double kSettleSeconds = 5;

// The web views of the screens, top-most first; only those on the window when onWindowOnly.
std::vector<std::shared_ptr<WKWebView>> webViews(
    UIWindow& window, const std::vector<std::shared_ptr<UIViewController>>& screens,
    bool onWindowOnly) {
    std::vector<std::shared_ptr<WKWebView>> out;
    std::function<void(const std::shared_ptr<UIView>&)> walk =
        [&](const std::shared_ptr<UIView>& v) {
            if (auto web = std::dynamic_pointer_cast<WKWebView>(v);
                web && (!onWindowOnly || DriverInspect::isVisible(*web, window))) {
                out.push_back(web);
            }
            for (const auto& s : std::vector(v->subviews())) walk(s);
        };
    // Screens come root first, so going backwards puts the top-most screen's web views at the
    // front, where dump takes its one.
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        auto screen = DriverInspect::visibleScreen(*it);
        // Asking a controller for its view would load it, so screens without a loaded view are
        // passed over.
        if (screen && screen->isViewLoaded()) walk(screen->view());
    }
    return out;
}

}  // namespace

Any dump(UIWindow& window, const std::vector<std::shared_ptr<UIViewController>>& screens) {
    auto all = webViews(window, screens, true);
    if (all.empty()) return Any();
    const auto& web = all.front();
    auto url = web->url();
    return Any(AnyMap{{"url", url ? Any(*url) : Any()},
                      {"title", Any(web->title())},
                      {"loading", Any(web->isLoading())}});
}

void settle(UIWindow& window, const std::vector<std::shared_ptr<UIViewController>>& screens) {
    // A sheet still sliding in holds its web view below the window: wait for it too.
    auto all = webViews(window, screens, false);
    RunLoop::main().runUntil(
        [&] {
            // The list is gathered once, before the wait; when it is empty the condition holds at
            // the first check.
            for (const auto& w : all) {
                if (w->isLoading()) return false;
            }
            return true;
        },
        kSettleSeconds);
}

}  // namespace DriverWeb

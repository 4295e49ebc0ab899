// The application object and the program's entry. Sections:
//   1. The running application: the shared object, its renderer, delegate, window, idle timer
//   2. Launch and termination
//   3. Links: what may be opened, the app's own settings link
//   4. Quick actions and actions sent down the responder chain
//   5. Orientation
//   6. Active state and appearance
//   7. Events from the backend: touches, wheel, keys, focus
//   8. Frames and screenshots
//   9. The program's entry: quit signals, the command line, the single instance

#include "uikit/UIApplication.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "backend/Backend.h"
#include "backend/DeviceProfile.h"
#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/DispatchQueue.h"
#include "foundation/RunLoop.h"
#include "foundation/SingleInstanceChannel.h"
#include "foundation/URL.h"
#include "foundation/UserDefaults.h"
#include "uikit/EventDispatch.h"
#include "uikit/FontLibrary.h"
#include "uikit/ModalPresenter.h"
#include "uikit/UIDevice.h"
#include "uikit/UIEvent.h"
#include "uikit/UIScreen.h"
#include "uikit/UIStoryboard.h"
#include "uikit/UITouch.h"
#include "uikit/UIViewAnimation.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

// ---- 1. The running application -----------------------------------------------------------------

VM_REGISTER_CLASS(UIApplication, UIResponder) {}

namespace {
// The static is made on first use, and the reference lets launch() and terminateForTesting()
// replace the object that shared() hands out.
std::shared_ptr<UIApplication>& sharedApp() {
    static std::shared_ptr<UIApplication> app;
    return app;
}

// One renderer serves every application object made in this process, so teardown has to invalidate
// it; otherwise it would carry one run's state into the next.
ViewRenderer& renderer() {
    static ViewRenderer r;
    return r;
}
}  // namespace

std::shared_ptr<UIApplication> UIApplication::shared() {
    return sharedApp();
}

// The delegate is kept as the plain object the class registry made. The cast gives null both when
// there is no object and when its class does not implement the delegate interface, and launch()
// relies on that to detect a wrong class name.
UIApplicationDelegate* UIApplication::delegate() const {
    return dynamic_cast<UIApplicationDelegate*>(delegate_.get());
}

std::shared_ptr<UIWindow> UIApplication::keyWindow() const {
    return window_ && window_->isKeyWindow() ? window_ : nullptr;
}

std::vector<std::shared_ptr<UIScene>> UIApplication::connectedScenes() const {
    if (!scene_) return {};
    return {scene_};
}

// The two settings are opposites: disabling the idle timer turns the backend's screen saver off,
// and enabling it turns the screen saver back on.
void UIApplication::setIdleTimerDisabled(bool disabled) {
    idleTimerDisabled_ = disabled;
    Backend::current().setScreenSaverEnabled(!disabled);
}

// ---- 2. Launch and termination ------------------------------------------------------------------

void UIApplication::terminateForTesting() {
    // This copy keeps the application alive until the function returns, even after the shared
    // pointer is cleared below. With no application running, only the reset and the invalidation
    // happen, so launch() can call this unconditionally.
    auto app = sharedApp();
    if (app) {
        // The observer goes first so that no later turn of the run loop handles events or draws
        // for an application being torn down.
        if (app->turnObserver_) RunLoop::main().removeTurnObserver(app->turnObserver_);
        // The screens are released while shared() still returns the application, so code that runs
        // as they go away can still reach it.
        if (app->window_) app->window_->setRootViewController(nullptr);
    }
    sharedApp().reset();
    renderer().invalidate();
}

// The steps depend on each other: screen size, window, application object, delegate, run loop
// hooks, first screen, the delegate's launch call, and only then the key window and the active
// state. Null means that no window could be opened; a wrong delegate class ends in a fatal program
// error instead.
std::shared_ptr<UIApplication> UIApplication::launch(const LaunchOptions& options) {
    terminateForTesting();
    // The fonts are read while the window opens and the first screens are made.
    FontLibrary::shared().prepareInBackground();
    // An empty name means the default profile, and an unknown name falls back to it two lines
    // below. UIApplicationMain rejects unknown names before it gets here, so that fallback serves
    // other callers.
    auto profile = options.deviceProfile.empty() ? std::optional(DeviceProfile::defaultProfile())
                                                 : DeviceProfile::named(options.deviceProfile);
    if (!profile) profile = DeviceProfile::defaultProfile();
    // Screen and device are set up before any screen is made, because the window further down
    // takes its size from the main screen's bounds.
    UIScreen::setMain(profile->widthPoints, profile->heightPoints, profile->scale);
    UIDevice::current()->configure(profile->idiom == DeviceIdiom::pad ? UIUserInterfaceIdiom::pad
                                                                      : UIUserInterfaceIdiom::phone,
                                   profile->modelIdentifier);
    // No window, no game: nothing of the application is made.
    if (!Backend::current().openWindow(Bundle::main().productName(), profile->widthPoints,
                                       profile->heightPoints, profile->scale)) {
        // The previous application was already torn down at the top, so shared() is null after
        // this return.
        return nullptr;
    }
    // The density belongs to the opened window, so it can be asked for only now.
    UIScreen::main()->setDrawingScale(Backend::current().pixelsPerPoint());

    auto app = std::make_shared<UIApplication>();
    // The object is made shared before the delegate is created, so a delegate's constructor can
    // already call UIApplication::shared().
    sharedApp() = app;
    app->delegate_ = ClassRegistry::create(options.delegateClassName);
    if (!app->delegate()) {
        fatalProgramError("the application delegate class '" + options.delegateClassName +
                          "' is not registered or is not an application delegate");
    }

    // The run loop sleeps inside the backend's event wait, so window input can end the sleep as
    // well as the timeout. The waker below is the other half: it gets the loop out of that wait
    // when work arrives from elsewhere.
    RunLoop::main().setWaiter(
        [](std::optional<double> timeout) { Backend::current().waitEvents(timeout); });
    RunLoop::main().setWaker([] { Backend::current().wake(); });
    // The application is looked up on each call rather than captured, so the handler does nothing
    // after teardown and reaches the new object after another launch.
    UIDevice::current()->setOrientationHandler([](int orientation) {
        if (auto a = UIApplication::shared())
            a->requestOrientation(static_cast<UIInterfaceOrientation>(orientation));
    });

    // The window comes from the main interface file's initial scene before the delegate runs.
    app->window_ = std::make_shared<UIWindow>(UIScreen::main()->bounds());
    app->window_->setAppearance(options.appearance);
    // The application owns the window and the window owns this callback. A strong capture would
    // close that circle and neither would be freed.
    app->window_->onChainChanged = [weak = std::weak_ptr<UIApplication>(app)] {
        if (auto a = weak.lock()) a->frameDirty_ = true;
    };
    // The main interface file may give no initial controller. The window then starts without a
    // root, and the delegate, which receives the window next, can set one.
    auto initial = UIStoryboard("Main").instantiateInitialViewController();
    if (initial) app->window_->setRootViewController(initial);
    app->delegate()->setWindow(app->window_);
    app->scene_ = std::make_shared<UIWindowScene>();
    app->scene_->window = app->window_;
    // The scene stays inactive while the delegate's launch code runs; becomeActive() below moves
    // it on.
    app->scene_->activationState = UISceneActivationState::foregroundInactive;

    // One turn of the application: input first, then the status bar, then layout, then drawing. In
    // this order, what an event changes is laid out and drawn in the same turn. The weak pointer
    // keeps the run loop from holding the application alive.
    app->turnObserver_ =
        RunLoop::main().addTurnObserver([weak = std::weak_ptr<UIApplication>(app)] {
            auto a = weak.lock();
            if (!a) return;
            for (const auto& e : Backend::current().pollEvents()) a->handleEvent(e);
            if (a->window_) {
                // A screen may change its answer at any time; the bar shows it in the next frame.
                a->window_->updateStatusBarAppearance();
                a->window_->layoutIfNeeded();
            }
            // The headless backend gets no frame per turn; there a frame is drawn only when
            // renderIfNeeded() or writeScreenshot() is called directly.
            if (Backend::current().name() != "headless") a->renderIfNeeded();
        });

    // The launch options are empty even when a quick action was asked for: that arrives separately
    // through performShortcut(), once the application is active.
    app->delegate()->application(*app, AnyMap{});
    // The window is shown only once launching has finished.
    app->window_->makeKeyAndVisible();
    app->becomeActive();
    if (options.shortcutType) app->performShortcut(*options.shortcutType);
    // Work queued during launch gets its turn before the caller receives the application.
    RunLoop::main().runUntilIdle();
    return app;
}

// ---- 3. Links -----------------------------------------------------------------------------------

namespace {
// Web links need a host that is not empty, while mailto has none to check. The scheme is compared
// in lower case, so HTTPS passes like https; any other scheme, such as file, is refused, as is
// text that does not parse.
bool schemeAllowed(const std::string& url) {
    auto parsed = URL::fromString(url);
    if (!parsed) return false;
    auto scheme = parsed->scheme();
    if (!scheme) return false;
    std::string s = *scheme;
    // The parameter is an unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes outside ASCII.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    if (s == "mailto") return true;
    return (s == "http" || s == "https") && parsed->host() && !parsed->host()->empty();
}

// The application's own settings link: the settings link text alone or followed directly by
// this application's bundle identifier. Another application's settings are not ours to open.
bool isSettingsLink(const std::string& url) {
    if (url == UIApplication::openSettingsURLString) return true;
    auto id = Bundle::main().bundleIdentifier();
    // The whole text must be equal. With anything after the identifier it is no settings link and
    // has to pass the scheme test like other links.
    return id && !id->empty() && url == UIApplication::openSettingsURLString + *id;
}

// On a desktop the application's settings are the folder its settings file lives in: the
// link names exactly that folder.
std::string settingsFolderLink() {
    // The folder may not exist before the first settings are written, so it is created here. The
    // error code overloads keep a file system failure from throwing, and the path is made absolute
    // because a file link cannot depend on the working directory.
    auto folder = std::filesystem::path(UserDefaults::standard().path()).parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return URL::fileURL(std::filesystem::absolute(folder, ec).string()).absoluteString();
}
}  // namespace

// The tests run in the same order as in open(), so a settings link is judged by the presence of a
// file manager and never by its scheme.
bool UIApplication::canOpenURL(const std::string& url) const {
    if (isSettingsLink(url)) return Backend::current().hasFileManager();
    return schemeAllowed(url);
}

// An attempt is recorded in opened_ with its time before the backend is asked, so the entry is
// there even when the backend reports failure. Refused links are only printed. For a settings
// link, the entry holds the folder's link rather than the text passed in.
void UIApplication::open(const std::string& url, const AnyMap&,
                         std::function<void(bool)> completionHandler) {
    bool ok = false;
    if (isSettingsLink(url)) {
        if (Backend::current().hasFileManager()) {
            auto folder = settingsFolderLink();
            opened_.push_back({RunLoop::main().now(), folder});
            ok = Backend::current().openURL(folder);
        } else {
            Console::print("No file manager to show the settings folder in");
        }
    } else if (schemeAllowed(url)) {
        opened_.push_back({RunLoop::main().now(), url});
        ok = Backend::current().openURL(url);
    } else {
        Console::print("Refused to open a link with an unsupported scheme: " + url);
    }
    // The handler is queued rather than called from here, so the caller's code after open() runs
    // before it. It also runs for refused links, with false.
    if (completionHandler)
        DispatchQueue::main().async([completionHandler, ok] { completionHandler(ok); });
}

// ---- 4. Quick actions and actions ---------------------------------------------------------------

void UIApplication::performShortcut(const std::string& type) {
    // The loop does not stop at a match, so when two items share a type the last one is delivered.
    std::shared_ptr<UIApplicationShortcutItem> item;
    for (const auto& i : shortcutItems) {
        if (i->type == type) item = i;
    }
    // A quick action picked from the desktop need not be installed yet; the platform hands the
    // delegate the item by its type.
    if (!item)
        item =
            std::make_shared<UIApplicationShortcutItem>(type, type, std::nullopt, nullptr, Any());
    if (auto d = delegate()) d->application(*this, item, [](bool) {});
}

// With a target, only that object is asked. Without one, the action starts at the first responder
// and climbs through next() until an object performs it. False means that nobody did, or that
// there is no first responder.
bool UIApplication::sendAction(const std::string& action, const std::shared_ptr<NSObject>& to,
                               const std::shared_ptr<NSObject>& from, const void*) {
    if (to) return to->perform(action, Any(from));
    auto responder = UIResponder::currentFirstResponder();
    if (!responder) return false;
    // This action concerns the first responder itself, so it is called directly instead of being
    // offered up the chain.
    if (action == "resignFirstResponder") return responder->resignFirstResponder();
    for (std::shared_ptr<UIResponder> r = responder; r; r = r->next()) {
        if (r->perform(action, Any(from))) return true;
    }
    return false;
}

// ---- 5. Orientation -----------------------------------------------------------------------------

UIInterfaceOrientationMask UIApplication::supportedOrientations() {
    // The delegate's answer is final; the default applies only without a delegate.
    if (auto d = delegate()) return d->application(*this, window_);
    return UIInterfaceOrientationMask::allButUpsideDown();
}

void UIApplication::requestOrientation(UIInterfaceOrientation orientation) {
    if (!window_) return;
    auto mask = supportedOrientations();
    if (!mask.contains(orientation)) return;
    // This must be read before setOrientation() overwrites the old value.
    bool wasLandscape = isLandscape(window_->orientation());
    window_->setOrientation(orientation);
    // Only a change between portrait and landscape alters the window's shape. Going from landscape
    // left to landscape right gives true on both sides of the comparison, so the desktop window
    // keeps its size and only a new frame is requested below.
    if (wasLandscape != isLandscape(orientation)) {
        auto b = window_->bounds();
        Backend::current().resizeWindow(static_cast<int>(b.width()), static_cast<int>(b.height()));
        renderer().invalidate();
    }
    frameDirty_ = true;
}

// ---- 6. Active state and appearance -------------------------------------------------------------

void UIApplication::resignActive() {
    // Repeated focus losses reach the delegate once. The state is changed before the call, so the
    // delegate already finds the scene inactive.
    if (!active_) return;
    active_ = false;
    if (scene_) scene_->activationState = UISceneActivationState::foregroundInactive;
    if (auto d = delegate()) d->applicationWillResignActive(*this);
}

void UIApplication::becomeActive() {
    if (active_) return;
    active_ = true;
    if (scene_) scene_->activationState = UISceneActivationState::foregroundActive;
}

void UIApplication::setAppearance(UIUserInterfaceStyle style) {
    if (window_) window_->setAppearance(style);
}

// ---- 7. Events from the backend -----------------------------------------------------------------

void UIApplication::handleEvent(const BackendEvent& e) {
    using T = BackendEvent::Type;
    switch (e.type) {
        case T::touchDown:
        case T::touchMove:
        case T::touchUp:
            dispatchTouch(e);
            break;
        case T::wheel:
            if (window_) EventDispatch::deliverWheel(*window_, {e.x, e.y}, e.dx, e.dy);
            break;
        case T::keyDown:
            // Escape is kept for closing the top sheet and does not reach the key handlers, even
            // when no sheet is open.
            if (e.key == "Escape") {
                if (window_) ModalPresenter::of(*window_).dismissTopSheetIfAllowed();
            } else {
                EventDispatch::deliverKey(e.key);
            }
            break;
        case T::textInput:
            EventDispatch::deliverText(e.text);
            break;
        case T::keyUp:
            break;
        case T::quit:
            // This only ends the loop. The teardown follows in UIApplicationMain after run()
            // returns, not in the middle of handling an event.
            RunLoop::main().stop();
            break;
        case T::focusLost:
            resignActive();
            break;
        case T::focusGained:
            becomeActive();
            break;
        case T::appearanceChanged:
            // Any text other than "dark" selects the light appearance.
            setAppearance(e.text == "dark" ? UIUserInterfaceStyle::dark
                                           : UIUserInterfaceStyle::light);
            break;
        case T::densityChanged:
            // The screen's drawing scale was read once at launch and has to follow the window;
            // what was rendered for the old density is invalidated with it.
            UIScreen::main()->setDrawingScale(Backend::current().pixelsPerPoint());
            renderer().invalidate();
            break;
    }
    // Whatever the event was, the next renderIfNeeded() draws, so handlers called from here need
    // not request a frame themselves.
    frameDirty_ = true;
}

// One finger is followed at a time. The view hit at touch down is kept in touchView_ and receives
// every later phase, even when the finger moves outside it. The sheet tracker sees each move first
// and may take the touch over.
void UIApplication::dispatchTouch(const BackendEvent& e) {
    if (!window_) return;
    using T = BackendEvent::Type;
    CGPoint p{e.x, e.y};
    double now = RunLoop::main().now();
    UIEvent event;
    event.timestamp = now;
    if (e.type == T::touchDown) {
        // A window in mid-transition takes no touches, as on the platform.
        if (ModalPresenter::of(*window_).isTransitioning()) return;
        auto view = window_->hitTest(p, nullptr);
        // With no view under the finger nothing starts: touch_ stays unset and the sheet tracker
        // is not told.
        if (!view) return;
        touch_ = std::make_shared<UITouch>();
        touch_->setView(view);
        touch_->update(UITouchPhase::began, p, now);
        touchView_ = view;
        ModalPresenter::of(*window_).trackSheetTouch(UITouchPhase::began, p, now);
        event.allTouches = {touch_};
        EventDispatch::deliverTouches(*view, event.allTouches, &event, UITouchPhase::began);
        return;
    }
    auto phase = e.type == T::touchMove ? UITouchPhase::moved : UITouchPhase::ended;
    // A finger dragging a sheet down belongs to the window; the views' touch is called off.
    auto sheet = ModalPresenter::of(*window_).trackSheetTouch(phase, p, now);
    // This happens once per touch: the members are cleared here, so later moves of the same drag
    // skip this block and stop at the next check.
    if (sheet == ModalPresenter::SheetTouch::taken && touch_ && touchView_) {
        touch_->update(UITouchPhase::cancelled, p, now);
        event.allTouches = {touch_};
        // The local pointer keeps the view alive during delivery. The members are cleared first,
        // so a handler that causes further events finds no touch in progress.
        auto view = touchView_;
        touch_.reset();
        touchView_.reset();
        EventDispatch::deliverTouches(*view, event.allTouches, &event, UITouchPhase::cancelled);
    }
    if (sheet != ModalPresenter::SheetTouch::passed) return;
    // A move can arrive without a touch, for instance after a touch down that was ignored during a
    // transition.
    if (!touch_ || !touchView_) return;
    touch_->update(phase, p, now);
    event.allTouches = {touch_};
    auto view = touchView_;
    if (phase == UITouchPhase::ended) {
        touch_.reset();
        touchView_.reset();
    }
    EventDispatch::deliverTouches(*view, event.allTouches, &event, phase);
}

// ---- 8. Frames and screenshots ------------------------------------------------------------------

void UIApplication::renderIfNeeded() {
    if (!window_) return;
    // Layout comes before the test below because it can itself produce changes that need drawing.
    window_->layoutIfNeeded();
    if (!frameDirty_ && !window_->hasChangesToRender()) return;
    // The flag is cleared before drawing, so a request made while the frame is drawn survives for
    // the next one.
    frameDirty_ = false;
    // The window's own density, not the phone's: a 1x desktop window gets a 1x frame.
    auto scale = Backend::current().pixelsPerPoint();
    // The frame is drawn where the backend shows it, when it can lend that memory.
    renderer().setFrameLender(&Backend::current());
    if (renderer().render(*window_, scale)) {
        const auto& img = renderer().image();
        // The row length is passed in pixels: at four bytes each, a row of 1600 bytes is 400
        // pixels. It can exceed the width when rows are padded. The damage tells the backend which
        // parts changed.
        Backend::current().presentDirty(img->data(), img->width(), img->height(),
                                        img->bytesPerRow() / 4, renderer().damage());
    }
}

// The picture uses the pretended device's scale, so its size does not depend on the desktop's
// density. It is drawn apart from the window's frames and leaves frameDirty_ alone.
bool UIApplication::writeScreenshot(const std::string& path) {
    if (!window_) return false;
    window_->layoutIfNeeded();
    return renderViewToPNG(*window_, path, UIScreen::main()->scale());
}

// ---- 9. The program's entry ---------------------------------------------------------------------

namespace {
// SIGINT and SIGTERM end the program the way closing its window does: the run loop stops at
// its next turn and the application is torn down in order. The handler only writes the
// signal's number to a pipe; a watcher thread reads it and posts the stop to the main thread,
// which wakes from its wait. A second signal finds the default action back in place and ends
// the process at once, for a program that is stuck.
int quitPipe[2] = {-1, -1};
std::atomic<bool> quitRequested{false};  // for a signal that comes before the loop runs

// A signal can interrupt any code, so only calls allowed in a handler are used, and errno is put
// back for code that was about to read it.
void onQuitSignal(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] ssize_t n = ::write(quitPipe[1], &byte, 1);
    errno = saved;
}

class QuitSignalWatch {
public:
    QuitSignalWatch() {
        // Without a pipe the signals keep their default action, and the destructor sees from the
        // missing thread that there is nothing to undo. O_CLOEXEC keeps programs started from here
        // from inheriting the pipe.
        if (::pipe2(quitPipe, O_CLOEXEC) != 0) return;
        struct sigaction action {};
        action.sa_handler = onQuitSignal;
        // SA_RESETHAND restores the default action of the signal that arrived, and SA_RESTART lets
        // interrupted system calls that support it continue instead of failing with EINTR.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
        watcher_ = std::thread([] {
            char byte = 0;
            ssize_t n;
            // The read returns 1 for a signal and 0 once the destructor has closed the writing
            // end; only an interrupted read is repeated.
            while ((n = ::read(quitPipe[0], &byte, 1)) < 0 && errno == EINTR) {
            }
            if (n != 1) return;
            // The flag is set before the stop is posted. If launch() uses up the posted stop while
            // it runs the loop until idle, UIApplicationMain still sees the flag and does not
            // enter the loop.
            quitRequested = true;
            RunLoop::main().postFromAnyThread([] { RunLoop::main().stop(); });
        });
    }
    ~QuitSignalWatch() {
        if (!watcher_.joinable()) return;
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        // The handlers are removed before the pipe closes, so no signal writes to a closed
        // descriptor. The writing end then has to close before the join, or the watcher would stay
        // in its read and the join would never return.
        for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
        ::close(quitPipe[1]);  // the watcher's read ends
        watcher_.join();
        ::close(quitPipe[0]);
        quitPipe[0] = quitPipe[1] = -1;
    }
    QuitSignalWatch(const QuitSignalWatch&) = delete;
    QuitSignalWatch& operator=(const QuitSignalWatch&) = delete;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM};
    std::thread watcher_;
};
}  // namespace

// These are the quick actions that another start may hand over. A missing dictionary, a missing
// key or a value that is no list gives an empty set, and entries that are not text are skipped.
std::set<std::string> desktopQuickActionTypes() {
    std::set<std::string> types;
    auto info = Bundle::main().infoDictionary();
    const AnyList* list = nullptr;
    if (info) {
        auto it = info->find("DesktopQuickActions");
        if (it != info->end()) list = it->second.asList();
    }
    if (list)
        for (const auto& type : *list)
            if (const std::string* t = type.asText()) types.insert(*t);
    return types;
}

int UIApplicationMain(int argc, char** argv, const std::optional<std::string>&,
                      const std::string& delegateClassName) {
    // Declared first, it covers option parsing and launch as well, and it is destroyed last, after
    // the channel and the application.
    QuitSignalWatch quitSignals;
    const std::string program = Bundle::main().programName();
    const char* name = program.c_str();
    LaunchOptions options;
    options.delegateClassName = delegateClassName;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Accepts both "--device NAME" and "--device=NAME". The first form moves i forward so the
        // loop skips the value. An option given last without a value yields nothing and ends up
        // reported as unknown.
        auto value = [&](const char* option) -> std::optional<std::string> {
            std::string n = option;
            if (a == n && i + 1 < argc) return std::string(argv[++i]);
            if (a.rfind(n + "=", 0) == 0) return a.substr(n.size() + 1);
            return std::nullopt;
        };
        if (a == "--help" || a == "-h") {
            std::printf(
                "usage: %s [--device NAME] [--appearance light|dark] [--shortcut TYPE]\n"
                "  --device      the screen to pretend to be: %s (default: %s)\n"
                "  --appearance  the system appearance at start\n"
                "  --shortcut    deliver a home-screen quick action after launch (e.g. "
                "delete_app)\n"
                "keys: hold Down = screen toward the floor (correct), hold Up = toward the ceiling "
                "(pass),\n"
                "      Escape closes a sheet\n",
                name, DeviceProfile::nameList().c_str(),
                DeviceProfile::defaultProfile().name.c_str());
            return 0;
        }
        if (auto v = value("--device")) {
            // The name is checked here so that a typing error gets a message with the valid names;
            // launch() would silently take the default profile.
            if (!DeviceProfile::named(*v)) {
                std::fprintf(stderr, "%s: unknown device '%s'; choose one of: %s\n", name,
                             v->c_str(), DeviceProfile::nameList().c_str());
                return 2;
            }
            options.deviceProfile = *v;
        } else if (auto look = value("--appearance")) {
            if (*look != "light" && *look != "dark") {
                std::fprintf(stderr, "%s: --appearance takes light or dark\n", name);
                return 2;
            }
            options.appearance =
                *look == "dark" ? UIUserInterfaceStyle::dark : UIUserInterfaceStyle::light;
        } else if (auto shortcut = value("--shortcut")) {
            options.shortcutType = *shortcut;
        } else {
            std::fprintf(stderr, "%s: unknown option '%s' (see --help)\n", name, a.c_str());
            return 2;
        }
    }
    // One game per user: a second start hands its quick action (or just itself) to the one
    // running and ends.
    std::unique_ptr<SingleInstanceChannel> channel;
    // When there is no path for the channel, the program starts without the single instance check.
    if (auto path = SingleInstanceChannel::defaultPath()) {
        SingleInstanceChannel::Request request;
        if (options.shortcutType)
            request = {SingleInstanceChannel::Request::Kind::shortcut, *options.shortcutType};
        // The callback runs in the process that listens, when a later start hands over its
        // request. It looks the application up at that moment because none exists yet when the
        // channel is claimed. A start without a quick action changes nothing there.
        auto [outcome, listening] = SingleInstanceChannel::claim(
            *path, request, desktopQuickActionTypes(), [](const SingleInstanceChannel::Request& r) {
                auto app = UIApplication::shared();
                if (app && r.kind == SingleInstanceChannel::Request::Kind::shortcut)
                    app->performShortcut(r.shortcutType);
            });
        if (outcome == SingleInstanceChannel::Outcome::handedOver) {
            std::printf("%s: the game is already running; %s\n", name,
                        options.shortcutType ? "it takes the quick action" : "this start ends");
            return 0;
        }
        if (outcome == SingleInstanceChannel::Outcome::refused) {
            std::fprintf(stderr, "%s: the running game does not know the quick action '%s'\n", name,
                         options.shortcutType.value_or("").c_str());
            return 2;
        }
        // The channel has to live as long as the loop runs, so it is moved out of this block.
        channel = std::move(listening);
    }
    auto app = UIApplication::launch(options);
    if (!app) {
        std::string why = Backend::current().windowError();
        std::fprintf(stderr, "%s: cannot start: %s\n", name,
                     why.empty() ? "no window could be opened" : why.c_str());
        return 1;
    }
    // The first frame is drawn before the loop waits for events. This direct call also draws with
    // the headless backend, which the turn observer skips.
    app->renderIfNeeded();
    if (!quitRequested) RunLoop::main().run();
    // The channel closes before the teardown, so no request from another start arrives while the
    // application is being taken apart.
    channel.reset();
    UIApplication::terminateForTesting();
    return 0;
}

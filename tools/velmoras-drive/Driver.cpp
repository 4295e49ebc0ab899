/*
 * Runs the application headless on a clock the caller moves, and turns script lines or direct
 * calls into touches, keys, tilt and state changes. The constructor gives the run its own folders
 * and clears process-wide state left by an earlier one; values for the next launch must be set
 * before launch, and input comes after it. Most commands let the run loop go idle before
 * returning, so the next command sees the result of the last. runScript maps each line to one
 * member call and puts the line number on errors, while driverMain reads options and script and
 * turns a DriverError into an exit code.
 */
#include "Driver.h"
// Sections, in order:
//   set-up: a temporary home for the settings and data, the application started headless
//   before launch: settings, remote values, banner documents and mail set for the next launch
//   launch and time: starting the application, the manual clock moved on
//   input: a finger (touch, tap, press, drag), the tilt, the keys
//   the application's state: resigning, becoming active, light or dark
//   reading the screen: screenshots, the screens, the views a script names, the dump
//   scripts: one command a line, run in order
//   the command line: the options, the script read from a file or the standard input

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "DriverInspect.h"
#include "DriverWeb.h"
#include "Script.h"
#include "backend/headless/HeadlessBackend.h"
#include "coremotion/CMMotionManager.h"
#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "hosted/Analytics.h"
#include "hosted/CrashReporter.h"
#include "hosted/HostedServices.h"
#include "kit/DeviceValues.h"
#include "messageui/MFMailComposeViewController.h"
#include "uikit/UIApplication.h"
#include "uikit/UIImpactFeedbackGenerator.h"
#include "uikit/UIView.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"

namespace fs = std::filesystem;

// ---- set-up -------------------------------------------------------------------------------------

namespace {

// mkdtemp writes the chosen letters over the X's in the string's own buffer, so the returned
// string is the path of the folder that now exists.
std::string makeTempFolder() {
    std::string tmpl = (fs::temp_directory_path() / "velmoras-drive-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw DriverError("cannot make a temporary folder");
    return tmpl;
}

// The match is exact, so "Dark" or an empty name throws. The constructor, launch and the
// appearance command share this one check.
UIUserInterfaceStyle styleNamed(const std::string& mode) {
    if (mode == "light") return UIUserInterfaceStyle::light;
    if (mode == "dark") return UIUserInterfaceStyle::dark;
    throw DriverError("appearance takes light or dark, not '" + mode + "'");
}

}  // namespace

// Paths and environment are settled first, then the old application is ended, and only then are
// the records and services it used cleared. Since this state belongs to the process, two Drivers
// alive at once would disturb each other.
Driver::Driver(DriverOptions options) : options_(std::move(options)) {
    tempFolder_ = makeTempFolder();
    settingsPath_ = options_.settingsFile ? *options_.settingsFile : tempFolder_ + "/settings.json";
    std::string data = options_.dataFolder ? *options_.dataFolder : tempFolder_ + "/data";
    fs::create_directories(data);
    // The last argument 1 replaces a value already in the environment, so the run uses these
    // folders and not those of the person running it.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (tempFolder_ + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (tempFolder_ + "/cache").c_str(), 1);
    if (options_.bundleFolder) Bundle::setMainBundlePath(*options_.bundleFolder);
    UserDefaults::setStandardPath(settingsPath_);
    // Called for its check alone: a wrong name throws here, before the process-wide resets below,
    // and not as late as launch.
    styleNamed(options_.appearance);

    UIApplication::terminateForTesting();
    // Each run is a new start of the program: values computed once are computed again.
    DeviceValuesTestApi::forgetValues();
    // Comes after the application has been ended, so that nothing of the old one is left to put
    // work on the fresh loop.
    RunLoop::main().reset();
    Console::clear();
    Analytics::clearLoggedEvents();
    MFMailComposeViewController::clearSentMails();
    UIImpactFeedbackGenerator::clearRecordedImpacts();
    CMMotionManager::setScriptedSource(nullptr);
    HostedServices::reset();
    // The backend takes its time from the run loop, so what it stamps is on the same clock that
    // wait and the input commands move.
    auto backend = std::make_unique<HeadlessBackend>([] { return RunLoop::main().now(); });
    // A sample of zeros is enough to make the optional hold a value. Without the option it is left
    // as the backend made it.
    if (options_.hardwareAccelerometer) backend->accelerometer = AccelerometerSample{0, 0, 0};
    Backend::install(std::move(backend));
}

// Ends the application before resetting the services and the loop under it. Just the temporary
// folder is removed, so a settings file or data folder named in the options outlives the run. The
// error code keeps a failed removal from throwing out of the destructor.
Driver::~Driver() {
    UIApplication::terminateForTesting();
    HostedServices::reset();
    CMMotionManager::setScriptedSource(nullptr);
    RunLoop::main().reset();
    std::error_code ec;
    fs::remove_all(tempFolder_, ec);
}

// The cast is not checked at run time. It holds because the constructor installed a
// HeadlessBackend; installing another kind while a Driver lives would break it.
HeadlessBackend& Driver::backend() const {
    return static_cast<HeadlessBackend&>(Backend::current());
}
std::shared_ptr<UIApplication> Driver::application() const {
    return UIApplication::shared();
}
double Driver::now() const {
    return RunLoop::main().now();
}

// launched_ goes from false to true once and is not set back here, so a Driver serves a single
// launch. Commands that use application() without a null test rely on this call coming first.
void Driver::requireLaunched(const char* command) const {
    if (!launched_)
        throw DriverError(std::string(command) + " needs the application: launch first");
}

// For values meant to be in place when the application starts. It also makes a second launch on
// the same Driver throw.
void Driver::requireNotLaunched(const char* command) const {
    if (launched_) throw DriverError(std::string(command) + " must come before launch");
}

// ---- before launch ------------------------------------------------------------------------------

void Driver::set(const std::string& key, const Any& value) {
    // The value goes to the standard defaults, whose path the constructor has already pointed at
    // this run's settings file.
    requireNotLaunched("set");
    UserDefaults::standard().setValue(value, key);
}

// The constructor resets the hosted services, so values given here do not carry over from one
// Driver to the next.
void Driver::remote(const std::string& key, const Any& value) {
    requireNotLaunched("remote");
    HostedServices::setOfflineRemoteValue(key, value);
}

void Driver::branding(const AnyList& documents) {
    requireNotLaunched("branding");
    HostedServices::setOfflineDocuments("BrandingHomePage", documents);
}

void Driver::mail(bool available) {
    requireNotLaunched("mail");
    // The flag sits on the backend installed by the constructor, so it lasts as long as that
    // backend does.
    backend().mailProgram = available;
}

// ---- launch and time ----------------------------------------------------------------------------

void Driver::launch(const std::optional<std::string>& shortcut) {
    // The appearance name was checked in the constructor, so styleNamed is not expected to throw
    // here. A shortcut left empty means a plain start.
    requireNotLaunched("launch");
    LaunchOptions o;
    o.deviceProfile = options_.device;
    o.appearance = styleNamed(options_.appearance);
    o.shortcutType = shortcut;
    UIApplication::launch(o);
    // Set only after launch has returned; if it throws, the Driver still counts as not launched.
    launched_ = true;
    // Completions of the hosted clients come from their own threads; give them a moment so a
    // script sees the state the program reaches once its start-up work has landed.
    RunLoop::main().runUntil([] { return false; }, 0.05);
    // The condition given above never holds, so that call ends by its limit of 0.05. This one then
    // works off whatever arrived in the meantime.
    RunLoop::main().runUntilIdle();
}

// Written as !(seconds >= 0) because each comparison with NaN is false: NaN fails the test as a
// negative number does, and isfinite stops infinity. Waiting is also allowed before launch.
void Driver::wait(double seconds) {
    if (!(seconds >= 0) || !std::isfinite(seconds))
        throw DriverError("wait takes a number of seconds of 0 or more");
    // Without an application or a key window there is nothing to settle and the clock simply
    // moves. Otherwise web content is settled first, before the time passes.
    if (auto app = application(); app && app->keyWindow())
        DriverWeb::settle(*app->keyWindow(), screens());
    RunLoop::main().advance(seconds);
}

// ---- input --------------------------------------------------------------------------------------

void Driver::touchAt(double x, double y, double holdSeconds) {
    // The pointer is used without a null test, so callers must have passed requireLaunched. Down
    // and up carry the same point, which makes this a touch that does not move.
    auto app = application();
    BackendEvent down{BackendEvent::Type::touchDown};
    down.x = x;
    down.y = y;
    app->handleEvent(down);
    RunLoop::main().runUntilIdle();
    // With a hold of 0 the clock is not advanced between down and up, which is what a tap is. A
    // longer hold lets timers that fall due during it fire while the finger is still down.
    if (holdSeconds > 0) RunLoop::main().advance(holdSeconds);
    BackendEvent up{BackendEvent::Type::touchUp};
    up.x = x;
    up.y = y;
    app->handleEvent(up);
    RunLoop::main().runUntilIdle();
}

// A press with no hold, so both find their target and report a missing one in the same way.
void Driver::tap(const std::string& target) {
    press(target, 0);
}

// A leading \x01 marks a target that was quoted in the script: "Start" arrives as \x01Start and is
// looked up as the text Start. This lets one string carry both name and quoting through tap, press
// and drag. The error puts the quotes back so the message reads like the script.
CGPoint Driver::targetCentre(const std::string& target) const {
    bool quoted = target.size() >= 2 && target.front() == '\x01';
    std::string name = quoted ? target.substr(1) : target;
    auto view = find(name, quoted);
    if (!view) throw DriverError("no visible target " + (quoted ? "\"" + name + "\"" : name));
    auto window = application()->keyWindow();
    // Touch events are in window points, so the view's own bounds are converted first. Bounds of
    // 100 by 40 that land at 20, 100 give the centre 70, 120.
    auto frame = view->convert(view->bounds(), window.get());
    return {frame.midX(), frame.midY()};
}

void Driver::press(const std::string& target, double seconds) {
    requireLaunched("tap");
    if (!(seconds >= 0) || !std::isfinite(seconds))
        throw DriverError("press takes a number of seconds of 0 or more");
    // Looked up at the moment of the press, so a view that moved since the last command is hit
    // where it is now.
    auto at = targetCentre(target);
    touchAt(at.x, at.y, seconds);
}

void Driver::drag(const std::string& target, double dx, double dy, double seconds) {
    requireLaunched("drag");
    if (!std::isfinite(dx) || !std::isfinite(dy))
        throw DriverError("drag takes distances in points");
    if (!(seconds >= 0) || !std::isfinite(seconds))
        throw DriverError("drag takes a number of seconds of 0 or more");
    // The start is fixed before the finger goes down. Each later point is reckoned from it, so a
    // view that follows the finger does not bend the path.
    auto from = targetCentre(target);
    auto app = application();
    // f is the share of the way covered: with dx 80, an f of 0.5 puts the finger 40 points right
    // of the start. The loop runs idle after each event so that the next one meets the updated
    // layout.
    auto send = [&](BackendEvent::Type type, double f) {
        BackendEvent e{type};
        e.x = from.x + dx * f;
        e.y = from.y + dy * f;
        app->handleEvent(e);
        RunLoop::main().runUntilIdle();
    };
    send(BackendEvent::Type::touchDown, 0);
    // One move a frame, as a finger reports it.
    int steps = std::max(1, static_cast<int>(std::lround(seconds * 60)));
    // The default 0.3 seconds gives 18 steps of 1/60 second. Zero seconds still gives one step, a
    // single move to the end without time passing. Time moves before the event, so the last move
    // falls at the full duration.
    for (int i = 1; i <= steps; ++i) {
        RunLoop::main().advance(seconds / steps);
        send(BackendEvent::Type::touchMove, static_cast<double>(i) / steps);
    }
    // The finger lifts where the last move left it, since that move had an f of 1 too.
    send(BackendEvent::Type::touchUp, 1);
}

// Without seconds the tilt holds until another source is set. With seconds this call also moves
// the clock on by that much before it returns.
void Driver::tilt(double z, std::optional<double> seconds) {
    requireLaunched("tilt");
    if (!std::isfinite(z)) throw DriverError("tilt takes a number of g");
    if (seconds && (!(*seconds >= 0) || !std::isfinite(*seconds)))
        throw DriverError("tilt takes a number of seconds of 0 or more");
    if (!seconds) {
        // The time argument is ignored, so the reading stays at z however far later commands move
        // the clock.
        CMMotionManager::setScriptedSource([z](double) {
            return std::optional(CMAcceleration{0, 0, z});
        });
        RunLoop::main().runUntilIdle();
        return;
    }
    // The end is a point on the manual clock. Started at 2.0 for 1.5 seconds it is 3.5: a reading
    // at 3.4 gives z, one at 3.5 gives 0. The source stays in place afterwards and goes on giving
    // 0.
    double end = now() + *seconds;
    CMMotionManager::setScriptedSource([z, end](double t) {
        return std::optional(CMAcceleration{0, 0, t < end ? z : 0.0});
    });
    RunLoop::main().advance(*seconds);
}

void Driver::key(const std::string& name, std::optional<double> seconds) {
    requireLaunched("key");
    if (seconds && (!(*seconds >= 0) || !std::isfinite(*seconds)))
        throw DriverError("key takes a number of seconds of 0 or more");
    auto app = application();
    BackendEvent down{BackendEvent::Type::keyDown};
    down.key = name;
    // Entered before the event is handled, so code that asks which keys are held agrees with the
    // key-down event it is reacting to.
    backend().keysDown.insert(name);
    app->handleEvent(down);
    // Only a name of one byte also types text: "a" sends key down and then text, "Left" sends key
    // down alone. The length is in bytes, so a letter that takes two in UTF-8 types nothing.
    if (name.size() == 1) {
        BackendEvent text{BackendEvent::Type::textInput};
        text.text = name;
        app->handleEvent(text);
    }
    RunLoop::main().runUntilIdle();
    if (seconds) RunLoop::main().advance(*seconds);
    // Taken out before the key-up event, so the handler of that event no longer finds the key
    // held.
    backend().keysDown.erase(name);
    BackendEvent up{BackendEvent::Type::keyUp};
    up.key = name;
    app->handleEvent(up);
    RunLoop::main().runUntilIdle();
}

// ---- the application's state --------------------------------------------------------------------

void Driver::resign() {
    requireLaunched("resign");
    application()->handleEvent({BackendEvent::Type::focusLost});
    RunLoop::main().runUntilIdle();
}

void Driver::activate() {
    requireLaunched("activate");
    application()->handleEvent({BackendEvent::Type::focusGained});
    RunLoop::main().runUntilIdle();
}

void Driver::appearance(const std::string& mode) {
    requireLaunched("appearance");
    // styleNamed runs before the call, so a wrong name throws and leaves the appearance as it was.
    application()->setAppearance(styleNamed(mode));
    RunLoop::main().runUntilIdle();
}

// ---- reading the screen -------------------------------------------------------------------------

void Driver::shot(const std::string& path) {
    requireLaunched("shot");
    std::error_code ec;
    auto parent = fs::path(path).parent_path();
    // A bare file name has no parent and needs no folder. The error code is not looked at, because
    // a folder that could not be made shows up as a failed write just below.
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (!application()->writeScreenshot(path))
        throw DriverError("cannot write the picture " + path);
}

// Before launch, or without a key window, this is an empty list and not an error, which lets wait
// and dump work at such times.
std::vector<std::shared_ptr<UIViewController>> Driver::screens() const {
    auto app = application();
    if (!app || !app->keyWindow()) return {};
    return DriverInspect::screens(*app->keyWindow());
}

// The last entry of the chain is the uppermost. An alert counts here too, unlike in the "top"
// entry of the dump.
std::shared_ptr<UIViewController> Driver::topScreen() const {
    auto all = screens();
    if (all.empty()) return nullptr;
    return DriverInspect::visibleScreen(all.back());
}

std::shared_ptr<UIView> Driver::find(const std::string& target, bool quoted) const {
    auto app = application();
    if (!app || !app->keyWindow()) return nullptr;
    return DriverInspect::findTarget(*app->keyWindow(), screens(), target, quoted);
}

// Can be taken at any time: before launch the log and settings are still given, while "pending",
// "window" and the entries on screens are left out.
Any Driver::dump() const {
    AnyMap out;
    out["time"] = Any(now());
    auto app = application();
    AnyMap log;
    AnyList sounds;
    for (const auto& s : backend().sounds) {
        // The channel is worked out from the name, with BeepTimer on "beep" and every other sound
        // on "effect". cutAt is null unless the backend noted a time for it.
        AnyMap m{{"t", Any(s.t)},
                 {"name", Any(s.name)},
                 {"channel", Any(std::string(s.name == "BeepTimer" ? "beep" : "effect"))},
                 {"cutAt", s.cutAt ? Any(*s.cutAt) : Any()}};
        sounds.push_back(Any(m));
    }
    log["sounds"] = Any(sounds);
    AnyList haptics;
    for (const auto& h : UIImpactFeedbackGenerator::recordedImpacts()) {
        haptics.push_back(Any(AnyMap{{"t", Any(h.t)}, {"style", Any(h.style)}}));
    }
    log["haptics"] = Any(haptics);
    AnyList events;
    for (const auto& e : Analytics::loggedEvents()) {
        events.push_back(Any(
            AnyMap{{"t", Any(e.time)}, {"name", Any(e.name)}, {"parameters", Any(e.parameters)}}));
    }
    log["events"] = Any(events);
    AnyList opened;
    if (app) {
        for (const auto& o : app->openedURLs())
            opened.push_back(Any(AnyMap{{"t", Any(o.t)}, {"url", Any(o.url)}}));
    }
    log["opened"] = Any(opened);
    log["mails"] = Any(DriverInspect::mails());
    AnyList console;
    for (const auto& c : Console::lines())
        console.push_back(Any(AnyMap{{"t", Any(c.time)}, {"line", Any(c.line)}}));
    log["console"] = Any(console);
    log["reviewPrompts"] = Any(DriverInspect::reviewPrompts());
    out["log"] = Any(log);
    out["settings"] = Any(UserDefaults::standard().dictionaryRepresentation());
    // What would be lost if the program stopped now without a collector: the files, not the
    // reporters' memory, since only the files outlive the program.
    if (app) {
        out["pending"] = Any(
            AnyMap{{"analytics", Any(static_cast<long long>(Analytics::shared().queuedCount()))},
                   {"crashReports",
                    Any(static_cast<long long>(CrashReporter::shared().pendingReports().size()))}});
    }

    if (app && app->keyWindow()) {
        auto window = app->keyWindow();
        auto b = window->bounds();
        out["window"] = Any(AnyMap{
            {"size", Any(AnyList{Any(b.width()), Any(b.height())})},
            {"orientation",
             Any(std::string(isLandscape(window->orientation()) ? "landscape" : "portrait"))},
            {"rootClass", window->rootViewController()
                              ? Any(window->rootViewController()->className())
                              : Any()}});
        DriverInspect::dumpScreens(*window, screens(), out);
        // The "web" key appears only if there is something to tell, so readers must allow for its
        // absence.
        if (auto web = DriverWeb::dump(*window, screens()); !web.isNone()) out["web"] = web;
    }
    return Any(out);
}

// ---- scripts ------------------------------------------------------------------------------------

void Driver::runScript(const std::string& text) {
    // The whole text is parsed before the first command runs, so a line the parser rejects stops
    // the script with nothing done.
    std::string error;
    auto lines = parseScript(text, error);
    if (!lines) throw DriverError(error);
    for (const auto& line : *lines) {
        const auto& w = line.words;
        // Relies on the parser giving no line without words.
        const std::string& cmd = w[0];
        // Does not return: code after a failed check may count on the checked condition.
        auto fail = [&](const std::string& why) {
            throw DriverError("line " + std::to_string(line.number) + ": " + why);
        };
        // The whole word has to be used up, so 1.5x is refused at the x. An empty word leaves end
        // on the closing zero and needs its own test, and isfinite turns away the nan and inf that
        // strtod accepts.
        auto number = [&](size_t i, const char* what) {
            if (i >= w.size()) fail(cmd + " needs " + what);
            char* end = nullptr;
            double v = std::strtod(w[i].c_str(), &end);
            if (!end || *end != '\0' || w[i].empty() || !std::isfinite(v))
                fail(cmd + ": '" + w[i] + "' is not a number");
            return v;
        };
        // Takes the rest of the line from word i, not the single word, so a value such as {"a": 1,
        // "b": 2} may hold spaces.
        auto json = [&](size_t i) {
            if (i >= w.size()) fail(cmd + " needs a JSON value");
            std::string raw = line.rest(i);
            auto v = Any::fromJSON(raw);
            if (!v) fail(cmd + ": '" + raw + "' is not JSON");
            return *v;
        };
        // Adds the mark that targetCentre takes off again; the two must agree on \x01.
        auto target = [&](size_t i) {
            if (i >= w.size()) fail(cmd + " needs a target");
            return line.quoted[i] ? std::string("\x01") + w[i] : w[i];
        };
        try {
            if (cmd == "set") {
                if (w.size() < 3) fail("set needs a key and a JSON value");
                set(w[1], json(2));
            } else if (cmd == "remote") {
                if (w.size() < 3) fail("remote needs a key and a JSON value");
                remote(w[1], json(2));
            } else if (cmd == "branding") {
                auto v = json(1);
                if (!v.isList()) fail("branding takes a JSON list of documents");
                branding(*v.asList());
            } else if (cmd == "mail") {
                if (w.size() != 2 || (w[1] != "yes" && w[1] != "no")) fail("mail takes yes or no");
                mail(w[1] == "yes");
            } else if (cmd == "launch") {
                std::optional<std::string> shortcut;
                if (w.size() >= 3 && w[1] == "--shortcut")
                    shortcut = w[2];
                else if (w.size() != 1)
                    fail("launch takes only --shortcut TYPE");
                launch(shortcut);
            } else if (cmd == "wait") {
                wait(number(1, "a number of seconds"));
            } else if (cmd == "tap") {
                tap(target(1));
            } else if (cmd == "press") {
                press(target(1), number(2, "a number of seconds"));
            } else if (cmd == "drag") {
                // The 0.3 repeats the default in the declaration of drag. Change both together, or
                // scripts and direct callers will drag at different speeds.
                drag(target(1), number(2, "a distance"), number(3, "a distance"),
                     w.size() > 4 ? number(4, "a number of seconds") : 0.3);
            } else if (cmd == "tilt") {
                double z = number(1, "a number of g");
                std::optional<double> s;
                if (w.size() > 2) s = number(2, "a number of seconds");
                tilt(z, s);
            } else if (cmd == "key") {
                if (w.size() < 2) fail("key needs a key name");
                std::optional<double> s;
                if (w.size() > 2) s = number(2, "a number of seconds");
                key(w[1], s);
            } else if (cmd == "resign") {
                resign();
            } else if (cmd == "activate") {
                activate();
            } else if (cmd == "appearance") {
                if (w.size() < 2) fail("appearance takes light or dark");
                appearance(w[1]);
            } else if (cmd == "shot") {
                if (w.size() < 2) fail("shot needs a file name");
                shot(w[1]);
            } else if (cmd == "dump") {
                std::string textOut = dump().toJSON(true);
                if (w.size() > 1) {
                    std::ofstream f(w[1]);
                    f << textOut << "\n";
                    // One test after writing also covers a file that could not be opened, since
                    // writing to such a stream leaves it failed.
                    if (!f) fail("cannot write " + w[1]);
                } else {
                    std::cout << textOut << std::endl;
                }
            } else {
                fail("unknown command '" + cmd + "'");
            }
        } catch (const DriverError& e) {
            std::string what = e.what();
            if (what.rfind("line ", 0) == 0) throw;
            fail(what);
        }
    }
}

// ---- the command line ---------------------------------------------------------------------------

int driverMain(int argc, char** argv) {
    // Arguments are checked in full before a Driver is made, so a bad one returns 2 without
    // touching the process-wide state.
    DriverOptions options;
    std::optional<std::string> scriptPath;
    auto usage = [] {
        std::fprintf(
            stderr,
            "usage: velmoras-drive [--device PROFILE] [--appearance light|dark] [--settings FILE]\n"
            "                      [--data DIR] [--bundle DIR] [SCRIPT]\n");
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on to the value, so the loop does not read it again as an option. An option that
        // comes last has no value and leads to the usage text.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (a == "--device") {
            auto v = value();
            if (!v) return usage();
            options.device = *v;
        } else if (a == "--appearance") {
            auto v = value();
            // Checked here as well as in the Driver so that a wrong name counts as a bad argument,
            // exit code 2, and not as a failed command, 1.
            if (!v || (*v != "light" && *v != "dark")) return usage();
            options.appearance = *v;
        } else if (a == "--settings") {
            auto v = value();
            if (!v) return usage();
            options.settingsFile = *v;
        } else if (a == "--data") {
            auto v = value();
            if (!v) return usage();
            options.dataFolder = *v;
        } else if (a == "--bundle") {
            auto v = value();
            if (!v) return usage();
            options.bundleFolder = *v;
        } else if (a == "--help" || a == "-h") {
            // The 2 that usage returns is dropped: help that was asked for is no error.
            usage();
            return 0;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            std::fprintf(stderr, "velmoras-drive: unknown option %s\n", a.c_str());
            return usage();
        } else if (scriptPath) {
            return usage();
        } else {
            scriptPath = a;
        }
    }
    // An empty name stands for the default phone and is not looked up.
    if (!options.device.empty() && !DriverInspect::isDeviceName(options.device)) {
        std::fprintf(stderr, "velmoras-drive: unknown device '%s'\n", options.device.c_str());
        return 2;
    }
    std::string text;
    // No script and "-" both mean the standard input, which is read to its end before anything
    // runs.
    if (!scriptPath || *scriptPath == "-") {
        std::stringstream ss;
        ss << std::cin.rdbuf();
        text = ss.str();
    } else {
        std::ifstream f(*scriptPath);
        if (!f) {
            std::fprintf(stderr, "velmoras-drive: cannot read %s\n", scriptPath->c_str());
            return 2;
        }
        std::stringstream ss;
        ss << f.rdbuf();
        text = ss.str();
    }
    Console::setEcho(false);
    try {
        // Made inside the try so that a failing constructor is reported too. When a command fails,
        // the Driver is destroyed before the message is printed, so its temporary folder has been
        // dealt with by then.
        Driver driver(options);
        driver.runScript(text);
    } catch (const DriverError& e) {
        std::fprintf(stderr, "velmoras-drive: %s\n", e.what());
        return 1;
    }
    return 0;
}

#pragma once
// The scripted driver: the real application, headless, on the manual clock. The command-line
// tool reads scripts; the tests call the same members directly, so the contract stays true.
//
// Sections: options and life · commands · looking things up · the dump.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "coregraphics/CGGeometry.h"
#include "foundation/Any.h"

class HeadlessBackend;
class UIView;
class UIViewController;
class UIApplication;

struct DriverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct DriverOptions {
    std::string device;  // empty: the default phone
    std::string appearance = "light";
    std::optional<std::string> settingsFile;  // kept after the run; default a fresh temporary one
    std::optional<std::string> dataFolder;    // default a fresh temporary one
    std::optional<std::string> bundleFolder;  // default the built bundle
    bool hardwareAccelerometer = false;       // pretend the machine has a real sensor
};

class Driver {
public:
    explicit Driver(DriverOptions options = {});
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // ---- before launch ----------------------------------------------------------------------
    void set(const std::string& key, const Any& value);
    void remote(const std::string& key, const Any& value);
    void branding(const AnyList& documents);
    // Whether the desktop has a mail program for mailto: links (default no).
    void mail(bool available);

    // ---- commands ---------------------------------------------------------------------------
    void launch(const std::optional<std::string>& shortcut = std::nullopt);
    void wait(double seconds);
    void tap(const std::string& target);
    void press(const std::string& target, double seconds);
    // A finger down at the target's centre, moved by dx, dy points in steps of a frame over
    // `seconds` of manual time, then lifted.
    void drag(const std::string& target, double dx, double dy, double seconds = 0.3);
    void tilt(double z, std::optional<double> seconds = std::nullopt);
    void key(const std::string& name, std::optional<double> seconds = std::nullopt);
    void resign();
    void activate();
    void appearance(const std::string& mode);
    void shot(const std::string& path);
    Any dump() const;

    // Runs a script; throws DriverError naming the line and the reason.
    void runScript(const std::string& text);

    // ---- looking things up ------------------------------------------------------------------
    // A TARGET as scripts write it: an outlet name, "visible text" (quoted), an alert button's
    // title, row:N or item:N. Null when nothing visible matches.
    std::shared_ptr<UIView> find(const std::string& target, bool quoted = false) const;
    // Screens from the window's root along the presented chain.
    std::vector<std::shared_ptr<UIViewController>> screens() const;
    // The screen on top, inside its navigation controller.
    std::shared_ptr<UIViewController> topScreen() const;
    HeadlessBackend& backend() const;
    std::shared_ptr<UIApplication> application() const;
    bool launched() const { return launched_; }
    double now() const;

private:
    void requireLaunched(const char* command) const;
    void requireNotLaunched(const char* command) const;
    void touchAt(double x, double y, double holdSeconds);
    // The centre of a visible target, in window points; fails naming the target.
    CGPoint targetCentre(const std::string& target) const;

    DriverOptions options_;
    std::string tempFolder_;
    std::string settingsPath_;
    bool launched_ = false;
};

// The tool's entry: arguments as DRIVER.md gives them; 0 ran to the end, 1 a command failed,
// 2 bad arguments.
int driverMain(int argc, char** argv);

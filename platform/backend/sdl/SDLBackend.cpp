// The SDL backend; what it does and does not do is listed in SDLBackend.h.
//
// Sections:
//   1. Names and conversions   key names, points, the accelerometer's axes
//   2. State, start and end    subsystems come up one by one, so a machine without a
//                              controller or sensor stack still gets a window and sound;
//                              controllers and sensors only when something asks for them
//   3. Window and frames
//   4. Events and waiting
//   5. Audio
//   6. Controllers, rumble and motion
//   7. Links
//   8. Test API

#include "backend/sdl/SDLBackend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "backend/DesktopHandlers.h"
#include "backend/WindowPlacement.h"
#include "backend/sdl/MixerFunctions.h"
#include "backend/sdl/SDLWindowFrame.h"
#include "foundation/Console.h"
#include "foundation/LoadableModule.h"

// ---------------------------------------------------------------------------------------------
// 1. Names and conversions

namespace {

struct NamedKey {
    SDL_Keycode code;
    const char* name;
};

constexpr std::array<NamedKey, 9> kNamedKeys = {{
    {SDLK_DOWN, "Down"},
    {SDLK_UP, "Up"},
    {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},
    {SDLK_ESCAPE, "Escape"},
    {SDLK_RETURN, "Return"},
    {SDLK_BACKSPACE, "Backspace"},
    {SDLK_TAB, "Tab"},
    {SDLK_SPACE, "Space"},
}};

// Keys the game has no name for give an empty name and are not reported.
std::string keyName(SDL_Keycode code) {
    // SDL's letter keycodes are the lower-case letters whatever the shift state.
    if (code >= SDLK_a && code <= SDLK_z) return std::string(1, static_cast<char>(code));
    for (const auto& k : kNamedKeys) {
        if (k.code == code) return k.name;
    }
    return {};
}

std::optional<SDL_Keycode> keyCode(const std::string& name) {
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return SDLK_a + (name[0] - 'a');
    for (const auto& k : kNamedKeys) {
        if (name == k.name) return k.code;
    }
    return std::nullopt;
}

// Where the points area sits inside a space (the window, or the drawable): as large as fits,
// centred, so a window the window manager forced to another aspect is letterboxed and a touch
// still lands on the point under it.
struct Viewport {
    double x = 0, y = 0, w = 0, h = 0;
};

Viewport fitPoints(double spaceW, double spaceH, int widthPoints, int heightPoints) {
    if (widthPoints <= 0 || heightPoints <= 0 || spaceW <= 0 || spaceH <= 0) return {};
    double f = std::min(spaceW / widthPoints, spaceH / heightPoints);
    Viewport v;
    v.w = widthPoints * f;
    v.h = heightPoints * f;
    v.x = (spaceW - v.w) / 2;
    v.y = (spaceH - v.h) / 2;
    return v;
}

constexpr double kPointsPerWheelNotch = 40;
// Controllers and sensors not asked about for this long are closed when the loop goes to
// sleep with nothing scheduled: SDL looks for new joysticks every few seconds while they are
// open, which would wake a still screen.
constexpr Uint64 kInputIdleMs = 5000;
constexpr int kMixChannels = 32;

}  // namespace

// SDL (SDL_sensor.h) reports the acceleration the device feels, gravity included as the push
// of whatever holds it up: at rest the vector points away from the earth, about +9.81 m/s² on
// +Z with the device flat and its screen to the ceiling. Its axes are those of a phone held in
// portrait: +X right, +Y top, +Z out of the screen, fixed to the device when it turns.
// The game wants gravity itself in g on the same axes: flat screen up z = -1, screen to the
// floor z = +1, upright portrait y = -1 and z about 0. Same axes, opposite direction: negate
// all three and divide by standard gravity.
AccelerometerSample accelerometerSampleFromSDL(double x, double y, double z) {
    constexpr double g = SDL_STANDARD_GRAVITY;
    return {-x / g, -y / g, -z / g};
}

// ---------------------------------------------------------------------------------------------
// 2. State, start and end

struct SDLBackend::State {
    std::string lastError;
    bool mixerLoadStarted = false;  // after the first present
    uint32_t initialized = 0;       // SDL_INIT_* flags this backend brought up and must bring down
    Uint32 wakeEvent = static_cast<Uint32>(-1);

    SDL_Window* window = nullptr;
    SDLWindowFrame frame;  // the last frame, kept to redraw on expose
    int widthPoints = 0, heightPoints = 0;
    bool screenSaverEnabled = true;
    double density = 0;  // pixelsPerPoint() as last told to the game

    bool active = true;      // focused and not minimised, as last reported to the game
    bool mouseDown = false;  // the left button is finger 0
    std::map<SDL_FingerID, int64_t> fingers;
    int64_t nextFinger = 1;

    bool mixerOpen = false;
    const MixerFunctions* mix = nullptr;  // SDL_mixer, once the audio module is loaded
    // Decoded sounds by file (path, size and modification time), shared by the handles made
    // from the same file and kept a while after the last one goes: the game makes a player
    // for every sound it plays, and decoding an MP3 again would hold up the frame it goes
    // with.
    struct Decoded {
        Mix_Chunk* chunk = nullptr;
        int users = 0;
        uint64_t lastUsed = 0;
    };
    std::map<std::string, Decoded> decoded;
    uint64_t useCount = 0;
    std::map<int, std::string> sounds;  // handle -> its entry in decoded
    int nextSound = 1;
    std::vector<int> channelOwner;       // playback now owning each channel, 0 for none
    std::vector<int> channelSound;       // the handle each channel last played
    std::map<int, int> playbackChannel;  // live playbacks only
    int nextPlayback = 1;

    bool audioMissing = false;  // looked for, not found, and no device reported since
    std::string audioReported;  // the last audio failure told to the caller
    int audioOpenAttempts = 0;

    bool inputOpen = false;  // the controller and sensor subsystems, brought up on first use
    Uint64 inputUsedAt = 0;  // SDL_GetTicks64 of the last question about them
    std::vector<SDL_GameController*> controllers;  // in the order they were opened
    std::vector<SDL_Sensor*> accelerometers;

    bool initSubsystem(uint32_t flag, const char* what) {
        if (SDL_InitSubSystem(flag) != 0) {
            lastError = std::string("cannot start SDL ") + what + ": " + SDL_GetError();
            return false;
        }
        initialized |= flag;
        return true;
    }

    void quitSubsystem(uint32_t flag) {
        if (!(initialized & flag)) return;
        SDL_QuitSubSystem(flag);
        initialized &= ~flag;
    }

    // Implemented in later sections.
    void fitWindow();
    WindowPlacement placement(int display, bool& known) const;
    double pixelsPerPoint() const;
    void openInput();
    void closeInput();
    SDL_FRect frameDestination() const;
    std::pair<double, double> toPoints(double windowX, double windowY) const;
    void setActive(bool nowActive, std::vector<BackendEvent>& out);
    void forgetChannel(int channel);
    Mix_Chunk* chunkOf(int sound) const;
    void trimDecoded();
    void openController(int deviceIndex);
    void closeController(SDL_JoystickID instance);
};

SDLBackend::SDLBackend() : s_(std::make_unique<State>()) {
    // The program ends on SIGINT and SIGTERM through its own quit path (see UIApplication).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (s_->initSubsystem(SDL_INIT_EVENTS, "events")) s_->wakeEvent = SDL_RegisterEvents(1);
}

void SDLBackend::State::openInput() {
    inputUsedAt = SDL_GetTicks64();
    if (inputOpen) return;
    inputOpen = true;
    if (initSubsystem(SDL_INIT_GAMECONTROLLER, "game controllers")) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
    }
    if (initSubsystem(SDL_INIT_SENSOR, "sensors")) {
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
            if (SDL_Sensor* sensor = SDL_SensorOpen(i)) accelerometers.push_back(sensor);
        }
    }
    // A missing controller or sensor stack is not a failure of the program.
    lastError.clear();
}

void SDLBackend::State::closeInput() {
    if (!inputOpen) return;
    for (SDL_GameController* c : controllers) SDL_GameControllerClose(c);
    for (SDL_Sensor* sensor : accelerometers) SDL_SensorClose(sensor);
    controllers.clear();
    accelerometers.clear();
    quitSubsystem(SDL_INIT_SENSOR);
    quitSubsystem(SDL_INIT_GAMECONTROLLER);
    inputOpen = false;
}

SDLBackend::~SDLBackend() {
    if (s_->mixerOpen) {
        s_->mix->haltChannel(-1);
        for (auto& [key, d] : s_->decoded) s_->mix->freeChunk(d.chunk);
        s_->mix->closeAudio();
    }
    s_->quitSubsystem(SDL_INIT_AUDIO);
    s_->closeInput();
    s_->frame.close();
    if (s_->window) SDL_DestroyWindow(s_->window);
    s_->quitSubsystem(SDL_INIT_VIDEO);
    s_->quitSubsystem(SDL_INIT_EVENTS);
}

const std::string& SDLBackend::lastError() const {
    return s_->lastError;
}

std::unique_ptr<Backend> makeSDLBackend() {
    return std::make_unique<SDLBackend>();
}

// ---------------------------------------------------------------------------------------------
// 3. Window and frames

// Sizes and places the window from its final size inside the usable area of its display
// (see placeWindow). Where the desktop's screen coordinates are its pixels (X11), a
// high-density display gets more than one coordinate a point, so the window is not a postage
// stamp; where the system scales windows itself, the drawable is larger than the window and
// pixelsPerPoint() follows it.
WindowPlacement SDLBackend::State::placement(int display, bool& known) const {
    SDL_Rect bounds{};
    ScreenRect usable;
    known = SDL_GetDisplayUsableBounds(display, &bounds) == 0;
    if (known) usable = {bounds.x, bounds.y, bounds.w, bounds.h};
    double preferred = 1;
    int ww = 0, wh = 0, pw = 0, ph = 0;
    if (window) {
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetWindowSizeInPixels(window, &pw, &ph);
    }
    // Before the window exists only the driver says whether coordinates are pixels; the
    // drivers that scale windows themselves are the Wayland and macOS ones.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool systemScales = window ? pw != ww
                                     : driver && (std::string_view(driver) == "wayland" ||
                                                  std::string_view(driver) == "cocoa");
    float dpi = 0;
    if (!systemScales && SDL_GetDisplayDPI(display, nullptr, &dpi, nullptr) == 0) {
        preferred = preferredUnitsPerPoint(dpi);
    }
    return placeWindow(widthPoints, heightPoints, usable, preferred);
}

void SDLBackend::State::fitWindow() {
    bool known = false;
    WindowPlacement p = placement(std::max(0, SDL_GetWindowDisplayIndex(window)), known);
    SDL_SetWindowSize(window, p.client.w, p.client.h);
    if (known) SDL_SetWindowPosition(window, p.client.x, p.client.y);
}

double SDLBackend::State::pixelsPerPoint() const {
    int w = 0, h = 0;
    frame.outputSize(w, h);
    Viewport v = fitPoints(w, h, widthPoints, heightPoints);
    return v.w > 0 ? v.w / widthPoints : 1;
}

double SDLBackend::pixelsPerPoint() {
    return s_->pixelsPerPoint();
}

std::string SDLBackend::windowError() const {
    return s_->window ? std::string() : s_->lastError;
}

std::pair<double, double> SDLBackend::State::toPoints(double windowX, double windowY) const {
    int w = 0, h = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    Viewport v = fitPoints(w, h, widthPoints, heightPoints);
    if (v.w <= 0) return {windowX, windowY};
    return {(windowX - v.x) * widthPoints / v.w, (windowY - v.y) * heightPoints / v.h};
}

// Where frames go in the drawable.
SDL_FRect SDLBackend::State::frameDestination() const {
    int w = 0, h = 0;
    frame.outputSize(w, h);
    Viewport v = fitPoints(w, h, widthPoints, heightPoints);
    return {float(v.x), float(v.y), float(v.w), float(v.h)};
}

bool SDLBackend::openWindow(const std::string& title, int widthPoints, int heightPoints,
                            double /*scale: the frames' own size says it*/) {
    if (widthPoints <= 0 || heightPoints <= 0) {
        s_->lastError = "a window needs a positive size";
        return false;
    }
    if (s_->window) {
        SDL_SetWindowTitle(s_->window, title.c_str());
        resizeWindow(widthPoints, heightPoints);
        return true;
    }
    if (!(s_->initialized & SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        s_->lastError = std::string(
                            "there is no display to show the game on (SDL cannot start "
                            "its video: ") +
                        SDL_GetError() +
                        "). Start it from a desktop session, or give it a virtual display: "
                        "xvfb-run -a ./play";
        return false;
    }
    s_->initialized |= SDL_INIT_VIDEO;
    // SDL turns the screen saver off when video starts, which would keep the screen awake for
    // as long as the program runs; it stays the desktop's business until the game says.
    if (s_->screenSaverEnabled) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
    }
    s_->widthPoints = widthPoints;
    s_->heightPoints = heightPoints;
    // Made at its final size and place on the first display, hidden until it can draw: moving
    // or resizing a window before it is shown does not reach its drawing surface everywhere.
    bool known = false;
    WindowPlacement p = s_->placement(0, known);
    s_->window = SDL_CreateWindow(title.c_str(), known ? p.client.x : SDL_WINDOWPOS_CENTERED,
                                  known ? p.client.y : SDL_WINDOWPOS_CENTERED, p.client.w,
                                  p.client.h, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!s_->window) {
        s_->lastError = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    if (!s_->frame.open(s_->window, s_->lastError)) {
        SDL_DestroyWindow(s_->window);
        s_->window = nullptr;
        return false;
    }
    SDL_ShowWindow(s_->window);
    s_->density = s_->pixelsPerPoint();
    return true;
}

void SDLBackend::resizeWindow(int widthPoints, int heightPoints) {
    if (widthPoints <= 0 || heightPoints <= 0) return;
    s_->widthPoints = widthPoints;
    s_->heightPoints = heightPoints;
    if (s_->window) s_->fitWindow();
}

void SDLBackend::present(const uint8_t* pixels, int widthPx, int heightPx, int stridePx) {
    presentDirty(pixels, widthPx, heightPx, stridePx, {});
}

std::shared_ptr<FrameLoan> SDLBackend::lendFrame(int widthPx, int heightPx) {
    return s_->window ? s_->frame.lendFrame(widthPx, heightPx, s_->frameDestination()) : nullptr;
}

void SDLBackend::presentDirty(const uint8_t* pixels, int widthPx, int heightPx, int stridePx,
                              const std::vector<PixelRect>& dirty) {
    std::string error;
    if (!s_->frame.present(pixels, widthPx, heightPx, stridePx, dirty, s_->frameDestination(),
                           error) &&
        !error.empty() && error != s_->lastError) {
        s_->lastError = error;
        Console::print(error);
    }
    // Once the first frame is up, SDL_mixer loads on a thread of its own, so the first sound
    // finds it ready and the start-up never waits for it. Asked once, not on every frame.
    if (!s_->mixerLoadStarted) {
        s_->mixerLoadStarted = true;
        MixerFunctions::module().loadInBackground();
    }
}

std::optional<SDLBackend::WindowInfo> SDLBackend::windowInfo() const {
    if (!s_->window) return std::nullopt;
    WindowInfo info;
    SDL_GetWindowSize(s_->window, &info.windowWidth, &info.windowHeight);
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(s_->window)), &usable) ==
        0) {
        info.usableWidth = usable.w;
        info.usableHeight = usable.h;
    }
    s_->frame.outputSize(info.drawableWidth, info.drawableHeight);
    info.unitsPerPoint =
        fitPoints(info.windowWidth, info.windowHeight, s_->widthPoints, s_->heightPoints).w /
        s_->widthPoints;
    return info;
}

void SDLBackend::setScreenSaverEnabled(bool enabled) {
    s_->screenSaverEnabled = enabled;
    if (!(s_->initialized & SDL_INIT_VIDEO)) return;  // applied when the window opens
    if (enabled) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
    }
}

// ---------------------------------------------------------------------------------------------
// 4. Events and waiting

// Minimising also takes the focus away, and restoring gives it back, so SDL reports each
// change twice; the game hears of each change once.
void SDLBackend::State::setActive(bool nowActive, std::vector<BackendEvent>& out) {
    if (nowActive == active) return;
    active = nowActive;
    BackendEvent e{nowActive ? BackendEvent::Type::focusGained : BackendEvent::Type::focusLost};
    out.push_back(e);
}

std::vector<BackendEvent> SDLBackend::pollEvents() {
    std::vector<BackendEvent> out;
    if (!(s_->initialized & SDL_INIT_EVENTS)) return out;
    auto touch = [&](BackendEvent::Type type, int64_t finger, double wx, double wy) {
        BackendEvent e{type};
        std::tie(e.x, e.y) = s_->toPoints(wx, wy);
        e.finger = finger;
        out.push_back(e);
    };
    auto windowSize = [&] {
        int w = 0, h = 0;
        if (s_->window) SDL_GetWindowSize(s_->window, &w, &h);
        return std::pair<double, double>(w, h);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out.push_back({BackendEvent::Type::quit});
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                s_->setActive(false, out);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                s_->setActive(true, out);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        s_->setActive(false, out);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        s_->setActive(true, out);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_DISPLAY_CHANGED: {
                        // Another display or size can mean another density: the game draws
                        // its next frame at it. Until then the last frame is stretched.
                        double density = s_->pixelsPerPoint();
                        if (density != s_->density) {
                            s_->density = density;
                            out.push_back({BackendEvent::Type::densityChanged});
                        }
                        [[fallthrough]];
                    }
                    case SDL_WINDOWEVENT_EXPOSED:
                        // The game draws only on change; the desktop may need the last frame
                        // again.
                        s_->frame.redraw(s_->frameDestination());
                        break;
                    default:
                        break;
                }
                break;
            // SDL also reports each touch as a mouse event; the finger events carry it.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                s_->mouseDown = true;
                touch(BackendEvent::Type::touchDown, 0, e.button.x, e.button.y);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !s_->mouseDown) break;
                touch(BackendEvent::Type::touchMove, 0, e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !s_->mouseDown) {
                    break;
                }
                s_->mouseDown = false;
                touch(BackendEvent::Type::touchUp, 0, e.button.x, e.button.y);
                break;
            // Finger positions are 0..1 across the window; SDL's ids are reused and may be 0,
            // which is the mouse's finger here, so each touch gets a number of its own.
            case SDL_FINGERDOWN: {
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                int64_t id = s_->nextFinger++;
                s_->fingers[e.tfinger.fingerId] = id;
                auto [w, h] = windowSize();
                touch(BackendEvent::Type::touchDown, id, e.tfinger.x * w, e.tfinger.y * h);
                break;
            }
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                auto it = s_->fingers.find(e.tfinger.fingerId);
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || it == s_->fingers.end()) break;
                auto [w, h] = windowSize();
                bool up = e.type == SDL_FINGERUP;
                touch(up ? BackendEvent::Type::touchUp : BackendEvent::Type::touchMove, it->second,
                      e.tfinger.x * w, e.tfinger.y * h);
                if (up) s_->fingers.erase(it);
                break;
            }
            case SDL_MOUSEWHEEL: {
                BackendEvent w{BackendEvent::Type::wheel};
                double flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
                w.dx = e.wheel.preciseX * flip * kPointsPerWheelNotch;
                w.dy = e.wheel.preciseY * flip * kPointsPerWheelNotch;
                std::tie(w.x, w.y) = s_->toPoints(e.wheel.mouseX, e.wheel.mouseY);
                out.push_back(w);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                std::string name = keyName(e.key.keysym.sym);
                if (name.empty()) break;
                BackendEvent k{e.type == SDL_KEYDOWN ? BackendEvent::Type::keyDown
                                                     : BackendEvent::Type::keyUp};
                k.key = std::move(name);
                out.push_back(k);
                break;
            }
            case SDL_TEXTINPUT: {
                BackendEvent t{BackendEvent::Type::textInput};
                t.text = e.text.text;
                out.push_back(t);
                break;
            }
            case SDL_AUDIODEVICEADDED:
                // A device the machine did not have: the next sound looks for it.
                if (!e.adevice.iscapture) s_->audioMissing = false;
                break;
            case SDL_CONTROLLERDEVICEADDED:
                s_->openController(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                s_->closeController(e.cdevice.which);
                break;
            default:
                break;  // wake() events included: they only end a wait
        }
    }
    return out;
}

// The event that ends the wait stays queued: the next pollEvents takes it.
void SDLBackend::waitEvents(std::optional<double> timeoutSeconds) {
    if (!(s_->initialized & SDL_INIT_EVENTS)) return;
    if (!timeoutSeconds) {
        // Nothing scheduled: no round is running, and a still screen should sleep soundly.
        if (s_->inputOpen && SDL_GetTicks64() - s_->inputUsedAt >= kInputIdleMs) {
            s_->closeInput();
        }
        SDL_WaitEvent(nullptr);
        return;
    }
    if (!(*timeoutSeconds > 0)) {
        SDL_PumpEvents();
        return;
    }
    // Rounded up, so a wait for a deadline a fraction of a millisecond away does not end
    // early and spin.
    double ms = std::min(std::ceil(*timeoutSeconds * 1000), double(INT_MAX));
    SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
}

// Safe from any thread: SDL_PushEvent is.
void SDLBackend::wake() {
    if (s_->wakeEvent == static_cast<Uint32>(-1)) return;
    SDL_Event e{};
    e.type = s_->wakeEvent;
    SDL_PushEvent(&e);
}

bool SDLBackend::isKeyDown(const std::string& key) {
    auto code = keyCode(key);
    if (!code) return false;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    SDL_Scancode scancode = SDL_GetScancodeFromKey(*code);
    return state && scancode > SDL_SCANCODE_UNKNOWN && scancode < count && state[scancode];
}

// ---------------------------------------------------------------------------------------------
// 5. Audio

// Looking for a device that is not there costs the audio drivers a long while (connecting to
// a sound server, probing cards, each with its own complaints on the terminal), so a failure
// is remembered: later calls fail at once until SDL reports a new output device. The audio
// subsystem stays up after a failed open for that report to come; when the subsystem itself
// cannot start, no report can come and the machine stays silent.
bool SDLBackend::openAudio(std::string& error) {
    if (s_->mixerOpen) return true;
    if (s_->audioMissing) return false;
    ++s_->audioOpenAttempts;
    if (!(s_->mix = MixerFunctions::loaded())) {
        // The module has said why on the console, once: the machine is silent from here on,
        // as without a device, and nothing says it again.
        s_->audioMissing = true;
        s_->audioReported = "no audio module";
        return false;
    }
    std::string failure;
    if (!(s_->initialized & SDL_INIT_AUDIO) && !s_->initSubsystem(SDL_INIT_AUDIO, "audio")) {
        failure = "no audio device is available: " + std::string(SDL_GetError());
    } else {
        // Loads the MP3 decoder now rather than on the first sound; without it WAV still plays
        // and loadSound says why an MP3 does not.
        s_->mix->init(MIX_INIT_MP3);
        if (s_->mix->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            failure = "cannot open the audio device: " + std::string(Mix_GetError());
        }
    }
    if (!failure.empty()) {
        s_->audioMissing = true;
        if (failure != s_->audioReported) error = s_->audioReported = failure;
        return false;
    }
    int channels = s_->mix->allocateChannels(kMixChannels);
    s_->channelOwner.assign(static_cast<size_t>(std::max(channels, 0)), 0);
    s_->channelSound.assign(s_->channelOwner.size(), 0);
    s_->mixerOpen = true;
    s_->audioReported.clear();
    return true;
}

int SDLBackend::loadSound(const std::string& path, std::string& error) {
    if (!openAudio(error)) return 0;
    // A file changed on disk is a new entry: the sound played is always the file's.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    const auto stamp =
        ec ? 0 : std::filesystem::last_write_time(path, ec).time_since_epoch().count();
    std::string key =
        ec ? std::string() : path + '\n' + std::to_string(size) + '\n' + std::to_string(stamp);
    auto found = key.empty() ? s_->decoded.end() : s_->decoded.find(key);
    if (found == s_->decoded.end()) {
        // Opened here so that a missing file is told apart from one the mixer cannot decode.
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (!file) {
            error = "cannot open the sound file " + path + ": " + SDL_GetError();
            return 0;
        }
        Mix_Chunk* chunk = s_->mix->loadWAV_RW(file, 1);
        if (!chunk) {
            error = "cannot decode the sound file " + path + ": " + Mix_GetError();
            return 0;
        }
        if (key.empty()) key = path + "\n?" + std::to_string(s_->nextSound);
        found = s_->decoded.emplace(key, State::Decoded{chunk}).first;
    }
    ++found->second.users;
    found->second.lastUsed = ++s_->useCount;
    int id = s_->nextSound++;
    s_->sounds[id] = key;
    return id;
}

Mix_Chunk* SDLBackend::State::chunkOf(int sound) const {
    auto it = sounds.find(sound);
    if (it == sounds.end()) return nullptr;
    auto d = decoded.find(it->second);
    return d == decoded.end() ? nullptr : d->second.chunk;
}

// Unused decoded sounds beyond a handful are freed, the longest unused first.
void SDLBackend::State::trimDecoded() {
    constexpr size_t kKeptUnused = 8;
    for (;;) {
        size_t unused = 0;
        auto oldest = decoded.end();
        for (auto it = decoded.begin(); it != decoded.end(); ++it) {
            if (it->second.users > 0) continue;
            ++unused;
            if (oldest == decoded.end() || it->second.lastUsed < oldest->second.lastUsed)
                oldest = it;
        }
        if (unused <= kKeptUnused) return;
        // The mixer would go on reading a freed chunk.
        for (int ch = 0; ch < static_cast<int>(channelOwner.size()); ++ch) {
            if (mix->getChunk(ch) != oldest->second.chunk) continue;
            mix->haltChannel(ch);
            forgetChannel(ch);
        }
        mix->freeChunk(oldest->second.chunk);
        decoded.erase(oldest);
    }
}

void SDLBackend::State::forgetChannel(int channel) {
    int& owner = channelOwner[static_cast<size_t>(channel)];
    playbackChannel.erase(owner);
    owner = 0;
}

// What was started through the handle ends with it; other handles of the same file play on.
void SDLBackend::freeSound(int sound) {
    auto it = s_->sounds.find(sound);
    if (it == s_->sounds.end()) return;
    for (int ch = 0; ch < static_cast<int>(s_->channelOwner.size()); ++ch) {
        if (s_->channelSound[static_cast<size_t>(ch)] != sound) continue;
        if (s_->channelOwner[static_cast<size_t>(ch)] != 0) s_->mix->haltChannel(ch);
        s_->forgetChannel(ch);
        s_->channelSound[static_cast<size_t>(ch)] = 0;
    }
    auto d = s_->decoded.find(it->second);
    if (d != s_->decoded.end()) --d->second.users;
    s_->sounds.erase(it);
    s_->trimDecoded();
}

// A channel is reused as soon as its sound ends, so a handle names one start of a sound: once
// another sound owns the channel, the old handle neither stops it nor sees it playing.
int SDLBackend::playSound(int sound, const std::string& /*name*/) {
    Mix_Chunk* chunk = s_->chunkOf(sound);
    if (!s_->mixerOpen || !chunk) return 0;
    int ch = s_->mix->playChannel(-1, chunk, 0);
    if (ch < 0 || ch >= static_cast<int>(s_->channelOwner.size())) {
        if (ch >= 0) s_->mix->haltChannel(ch);
        return 0;
    }
    s_->forgetChannel(ch);
    if (s_->nextPlayback == INT_MAX) s_->nextPlayback = 1;
    int playback = s_->nextPlayback++;
    s_->channelOwner[static_cast<size_t>(ch)] = playback;
    s_->channelSound[static_cast<size_t>(ch)] = sound;
    s_->playbackChannel[playback] = ch;
    return playback;
}

void SDLBackend::stopPlayback(int playback) {
    auto it = s_->playbackChannel.find(playback);
    if (it == s_->playbackChannel.end()) return;
    int ch = it->second;
    s_->mix->haltChannel(ch);
    s_->forgetChannel(ch);
}

bool SDLBackend::isPlaying(int playback) {
    auto it = s_->playbackChannel.find(playback);
    return it != s_->playbackChannel.end() && s_->mix->playing(it->second) != 0;
}

// ---------------------------------------------------------------------------------------------
// 6. Controllers, rumble and motion

void SDLBackend::State::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* c : controllers) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == instance) return;
    }
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    if (SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL)) {
        SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE);
    }
    controllers.push_back(c);
}

void SDLBackend::State::closeController(SDL_JoystickID instance) {
    auto it = std::find_if(controllers.begin(), controllers.end(), [&](SDL_GameController* c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == instance;
    });
    if (it == controllers.end()) return;
    SDL_GameControllerClose(*it);
    controllers.erase(it);
}

bool SDLBackend::rumble(double strength, double seconds) {
    s_->openInput();
    double level = std::isfinite(strength) ? std::clamp(strength, 0.0, 1.0) : 0.0;
    double ms = std::isfinite(seconds) ? std::clamp(seconds * 1000, 1.0, 10000.0) : 1.0;
    auto motor = static_cast<Uint16>(std::lround(level * 0xFFFF));
    for (SDL_GameController* c : s_->controllers) {
        if (!SDL_GameControllerHasRumble(c)) continue;
        if (SDL_GameControllerRumble(c, motor, motor, static_cast<Uint32>(ms)) == 0) return true;
    }
    return false;
}

namespace {
bool controllerHasAccelerometer(SDL_GameController* c) {
    return SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL) &&
           SDL_GameControllerIsSensorEnabled(c, SDL_SENSOR_ACCEL);
}

// All zeros is what a sensor gives before its first report, never a reading at rest.
bool isReading(const float v[3]) {
    return v[0] != 0 || v[1] != 0 || v[2] != 0;
}
}  // namespace

bool SDLBackend::hasAccelerometer() {
    s_->openInput();
    return !s_->accelerometers.empty() ||
           std::any_of(s_->controllers.begin(), s_->controllers.end(), controllerHasAccelerometer);
}

std::optional<AccelerometerSample> SDLBackend::readAccelerometer() {
    s_->openInput();
    float v[3] = {0, 0, 0};
    if (!s_->accelerometers.empty()) {
        SDL_SensorUpdate();
        for (SDL_Sensor* sensor : s_->accelerometers) {
            if (SDL_SensorGetData(sensor, v, 3) == 0 && isReading(v)) {
                return accelerometerSampleFromSDL(v[0], v[1], v[2]);
            }
        }
    }
    if (s_->controllers.empty()) return std::nullopt;
    SDL_GameControllerUpdate();
    for (SDL_GameController* c : s_->controllers) {
        if (!controllerHasAccelerometer(c)) continue;
        if (SDL_GameControllerGetSensorData(c, SDL_SENSOR_ACCEL, v, 3) == 0 && isReading(v)) {
            return accelerometerSampleFromSDL(v[0], v[1], v[2]);
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// 7. Links

// SDL starts the desktop's opener directly with the link as one argument; no shell sees it.
// Success means the opener started, not that it could show the link.
bool SDLBackend::openURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    s_->lastError = "cannot open " + url + ": " + SDL_GetError();
    Console::print(s_->lastError);
    return false;
}

// Looked up once: the associations do not change while the game runs, as far as it cares.
bool SDLBackend::hasMailProgram() {
    static const bool found = DesktopHandlers::hasHandler("x-scheme-handler/mailto");
    return found;
}

bool SDLBackend::hasFileManager() {
    static const bool found = DesktopHandlers::hasHandler("inode/directory");
    return found;
}

// ---------------------------------------------------------------------------------------------
// 8. Test API

namespace {
Uint32 windowId(SDL_Window* window) {
    return window ? SDL_GetWindowID(window) : 0;
}
}  // namespace

void SDLBackendTestApi::pushMouseButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId(backend_.s_->window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void SDLBackendTestApi::pushMouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId(backend_.s_->window);
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void SDLBackendTestApi::pushFinger(FingerPhase phase, int64_t finger, double x, double y) {
    SDL_Event e{};
    e.type = phase == FingerPhase::down   ? SDL_FINGERDOWN
             : phase == FingerPhase::move ? SDL_FINGERMOTION
                                          : SDL_FINGERUP;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = static_cast<float>(x);
    e.tfinger.y = static_cast<float>(y);
    e.tfinger.windowID = windowId(backend_.s_->window);
    SDL_PushEvent(&e);
}

void SDLBackendTestApi::pushWindowChange(WindowChange change) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId(backend_.s_->window);
    switch (change) {
        case WindowChange::focusLost:
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            break;
        case WindowChange::focusGained:
            e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            break;
        case WindowChange::minimized:
            e.window.event = SDL_WINDOWEVENT_MINIMIZED;
            break;
        case WindowChange::restored:
            e.window.event = SDL_WINDOWEVENT_RESTORED;
            break;
    }
    SDL_PushEvent(&e);
}

uint32_t SDLBackendTestApi::drawnCentrePixel() {
    auto& s = *backend_.s_;
    return s.frame.centrePixel(s.frameDestination());
}

bool SDLBackendTestApi::presentsToSurface() const {
    return backend_.s_->frame.isOpen() &&
           backend_.s_->frame.path() == SDLWindowFrame::Path::surface;
}

void SDLBackendTestApi::setWindowSizeUnplaced(int width, int height) {
    if (backend_.s_->window) SDL_SetWindowSize(backend_.s_->window, width, height);
}

void SDLBackendTestApi::pushAudioDeviceAdded() {
    SDL_Event e{};
    e.type = SDL_AUDIODEVICEADDED;
    e.adevice.which = 0;
    e.adevice.iscapture = 0;
    SDL_PushEvent(&e);
}

int SDLBackendTestApi::audioOpenAttempts() const {
    return backend_.s_->audioOpenAttempts;
}

bool SDLBackendTestApi::inputSubsystemsOpen() const {
    return backend_.s_->inputOpen;
}

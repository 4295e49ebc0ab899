#pragma once
// The backend of the desktop program, on SDL2 and SDL_mixer.
//
// Implemented: one window of the device profile's size in points, placed from its final size
//   inside the display's usable area and shrunk uniformly where it does not fit (a high-density
//   display whose coordinates are pixels gets 2 or 3 of them a point); frames are drawn at the
//   window's own pixels per point and scaled to the drawable with linear filtering, letterboxed
//   if the window manager imposes another aspect; densityChanged when that density changes;
//   mouse (left button) and touch as fingers in window points; wheel; the named keys and
//   letters; text input; quit; focus and minimise as focusLost/focusGained (one event per
//   change); waiting on the event queue without losing events, woken from any thread; the
//   screen saver; SDL_mixer audio, opened once, with a missing device remembered until SDL
//   reports a new one, one free channel per sound and playback handles that a
//   later sound on the same channel cannot be stopped through; rumble on the first game
//   controller that can; links through SDL_OpenURL (a mail program and a file manager
//   where the desktop's associations name an installed one); the accelerometer from a device
//   sensor, else from a game controller's motion sensor, with the controller and sensor
//   subsystems started on the first question about them and closed when the loop sleeps with
//   nothing scheduled after a few seconds without one; keys held, for the keyboard tilt;
//   frames uploaded by their dirty rectangles only, through the renderer or, where the renderer
//   would rasterise in software, straight into the window's surface, whose memory the renderer
//   may draw the frame in (see SDLWindowFrame.h).
// Missing: appearanceChanged (SDL 2.26 reports no system theme); key auto-repeat (a held key
//   gives one keyDown); mouse buttons other than the left one; rumble and motion on joysticks
//   SDL does not know as game controllers; sensors attached while the subsystems are open (SDL
//   has no event); an audio device removed while open (its sounds go silent).
//
// This header includes no SDL header, so the program's main can include it.

#include <memory>
#include <optional>
#include <string>

#include "backend/Backend.h"

class SDLBackend : public Backend {
public:
    // What the window really is on this desktop; for logs and the smoke tests.
    struct WindowInfo {
        int windowWidth = 0, windowHeight = 0;      // in the desktop's screen coordinates
        int usableWidth = 0, usableHeight = 0;      // of its display, the same units
        int drawableWidth = 0, drawableHeight = 0;  // in the display's pixels
        double unitsPerPoint = 1;                   // screen coordinates per window point
    };

    SDLBackend();
    ~SDLBackend() override;
    SDLBackend(const SDLBackend&) = delete;
    SDLBackend& operator=(const SDLBackend&) = delete;

    // The last failure in words (a window that could not be opened, ...).
    const std::string& lastError() const;
    std::optional<WindowInfo> windowInfo() const;

    // Backend:
    std::string name() const override { return "sdl"; }
    bool openWindow(const std::string& title, int widthPoints, int heightPoints,
                    double scale) override;
    std::string windowError() const override;
    void resizeWindow(int widthPoints, int heightPoints) override;
    double pixelsPerPoint() override;
    void present(const uint8_t* pixels, int widthPx, int heightPx, int stridePx) override;
    // Sends only the dirty rectangles on to the window (all of it for a new size).
    void presentDirty(const uint8_t* pixels, int widthPx, int heightPx, int stridePx,
                      const std::vector<PixelRect>& dirty) override;
    // The window surface's own pixels, where a frame is shown one window pixel per frame pixel
    // on the surface path (see SDLWindowFrame::lendFrame).
    std::shared_ptr<FrameLoan> lendFrame(int widthPx, int heightPx) override;
    // Wheel: dx, dy in points, 40 points a notch; dy > 0 when the wheel turns away from the
    // user, x and y the pointer in points.
    std::vector<BackendEvent> pollEvents() override;
    void waitEvents(std::optional<double> timeoutSeconds) override;
    void wake() override;
    void setScreenSaverEnabled(bool enabled) override;
    bool openAudio(std::string& error) override;
    int loadSound(const std::string& path, std::string& error) override;
    void freeSound(int sound) override;
    int playSound(int sound, const std::string& name) override;
    void stopPlayback(int playback) override;
    bool isPlaying(int playback) override;
    bool rumble(double strength, double seconds) override;
    bool openURL(const std::string& url) override;
    bool hasMailProgram() override;
    bool hasFileManager() override;
    bool hasAccelerometer() override;
    std::optional<AccelerometerSample> readAccelerometer() override;
    bool isKeyDown(const std::string& key) override;

private:
    friend class SDLBackendTestApi;
    struct State;
    std::unique_ptr<State> s_;  // every SDL object and handle table
};

std::unique_ptr<Backend> makeSDLBackend();

// SDL's accelerometer reading (m/s², the reaction to gravity) as the game's sample (g, gravity
// itself); see the conversion's comment in SDLBackend.cpp.
AccelerometerSample accelerometerSampleFromSDL(double x, double y, double z);

// Raw SDL input for the smoke tests, which may not include SDL headers. Positions are in the
// window's screen coordinates; finger positions are 0..1 across the window, as SDL gives them.
class SDLBackendTestApi {
public:
    enum class FingerPhase { down, move, up };
    enum class WindowChange { focusLost, focusGained, minimized, restored };

    explicit SDLBackendTestApi(SDLBackend& backend) : backend_(backend) {}
    void pushMouseButton(bool down, int x, int y);
    void pushMouseMotion(int x, int y);
    void pushFinger(FingerPhase phase, int64_t finger, double x, double y);
    void pushWindowChange(WindowChange change);
    // The colour (0xAARRGGBB) at the centre of the drawable after drawing the last frame.
    uint32_t drawnCentrePixel();
    // Whether frames go to the window's surface rather than through a renderer.
    bool presentsToSurface() const;
    // Gives the window this size in screen coordinates, past the placement's fit to the
    // display: for frames measured at a density the display does not have.
    void setWindowSizeUnplaced(int width, int height);
    // SDL's report of a new audio output device.
    void pushAudioDeviceAdded();
    int audioOpenAttempts() const;
    bool inputSubsystemsOpen() const;

private:
    SDLBackend& backend_;
};

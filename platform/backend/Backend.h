#pragma once
// The one contract between the platform layer and the machine. Implemented by:
//   headless/  frames in memory, events injected, sounds/haptics/URLs recorded, scripted
//              accelerometer; always built, the template for a new port, used by every test.
//   sdl/       a real window, mouse/touch/keyboard, sensors, SDL_mixer audio, rumble, URL opener.
// Coordinates in events are window points (the backend divides out the pixel density).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct BackendEvent {
    enum class Type {
        touchDown,
        touchMove,
        touchUp,
        wheel,    // dx, dy in points
        keyDown,  // key: "Down", "Up", "Left", "Right", "Escape", "Return", "Backspace", "Tab", a
                  // letter
        keyUp,
        textInput,  // text: UTF-8
        quit,
        focusLost,  // the window lost focus or was minimised
        focusGained,
        appearanceChanged,  // text: "light" or "dark"
        densityChanged,     // the window's pixels per point changed (another display, a resize)
    };
    Type type;
    double x = 0, y = 0;
    double dx = 0, dy = 0;
    std::string key;
    std::string text;
    int64_t finger = 0;
};

// A rectangle of a frame, in its pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// Memory a backend shows as it is (a window's own surface), lent so that a frame drawn there
// needs no copy when it is presented. The backend ends the loan (lent turns false) before the
// memory goes away or anything else is put there; from then on it must not be touched, and it
// no longer holds the borrower's last frame.
struct FrameLoan {
    uint8_t* pixels = nullptr;  // premultiplied ARGB32 words, as present() takes them
    int widthPx = 0, heightPx = 0, stridePx = 0;
    bool lent = true;
};

struct AccelerometerSample {
    double x = 0, y = 0,
           z = 0;  // in g, phone convention: z about +1 with the screen facing the floor
};

class Backend {
public:
    virtual ~Backend() = default;

    // The installed backend; the headless one until something else is installed.
    static Backend& current();
    static void install(std::unique_ptr<Backend> backend);

    virtual std::string name() const = 0;

    // Window. Sizes in points; scale is the device profile's pixels per point. False when no
    // window can be opened, with the reason in windowError().
    virtual bool openWindow(const std::string& title, int widthPoints, int heightPoints,
                            double scale) = 0;
    virtual std::string windowError() const { return {}; }
    virtual void resizeWindow(int widthPoints, int heightPoints) = 0;
    // The density frames should be drawn at: the window's own pixels per point, whatever the
    // profile's scale (1 in an ordinary desktop window, 2 or 3 on a high-density display).
    virtual double pixelsPerPoint() = 0;
    // Premultiplied ARGB32 pixels (Cairo's image format), normally at pixelsPerPoint().
    virtual void present(const uint8_t* pixels, int widthPx, int heightPx, int stridePx) = 0;
    // The same frame where only the dirty rectangles changed since the last present of the
    // same size; a backend may upload just those. The default presents the whole frame.
    virtual void presentDirty(const uint8_t* pixels, int widthPx, int heightPx, int stridePx,
                              const std::vector<PixelRect>& dirty) {
        (void)dirty;
        present(pixels, widthPx, heightPx, stridePx);
    }
    // Memory for the next frame of this size where the backend would show it, or null (the
    // default) when it has none to lend. Asked again while the loan lasts, it gives the same
    // loan, holding the last frame presented from it; presenting from other pixels ends it.
    virtual std::shared_ptr<FrameLoan> lendFrame(int widthPx, int heightPx) {
        (void)widthPx;
        (void)heightPx;
        return nullptr;
    }
    virtual std::vector<BackendEvent> pollEvents() = 0;
    // Sleeps until an event arrives, wake() is called or the timeout passes.
    virtual void waitEvents(std::optional<double> timeoutSeconds) = 0;
    virtual void wake() = 0;
    virtual void setScreenSaverEnabled(bool enabled) = 0;

    // Audio. Handles are the backend's own; 0 means failure with a readable error.
    // openAudio opens the device on its first call and keeps it. Without a device it fails,
    // and later calls fail at once without looking again, until the machine reports a new
    // audio device. error is set only when there is something new to say: a repeat of the
    // failure already reported leaves it empty.
    virtual bool openAudio(std::string& error) = 0;
    virtual int loadSound(const std::string& path, std::string& error) = 0;
    virtual void freeSound(int sound) = 0;
    // Starts a sound on a channel of its own; returns a playback handle, 0 on failure.
    virtual int playSound(int sound, const std::string& name) = 0;
    virtual void stopPlayback(int playback) = 0;
    virtual bool isPlaying(int playback) = 0;

    // Haptics: false when no haptic device exists.
    virtual bool rumble(double strength, double seconds) = 0;

    // Hands a link to the desktop; the caller has already checked its scheme.
    virtual bool openURL(const std::string& url) = 0;
    // Whether the desktop has a program for mailto: links, and a file manager for a file link
    // to a folder. Neither by default.
    virtual bool hasMailProgram() { return false; }
    virtual bool hasFileManager() { return false; }

    // Motion: a sample from the best real sensor, or none when the machine has none.
    virtual bool hasAccelerometer() = 0;
    virtual std::optional<AccelerometerSample> readAccelerometer() = 0;
    virtual bool isKeyDown(const std::string& key) = 0;
};

#pragma once
// Implemented: window frames kept in memory, injected events, recorded sounds (with the time
// they started and were cut off), haptics and opened links, a scripted accelerometer, keys.
// Missing: nothing is shown or heard, by design.

#include <deque>
#include <functional>
#include <map>
#include <set>

#include "backend/Backend.h"

struct RecordedSound {
    double t;
    std::string name;
    std::optional<double> cutAt;  // when it was stopped before its end
    int playback;
};

struct RecordedHaptic {
    double t;
    double strength;
};

struct RecordedURL {
    double t;
    std::string url;
};

class HeadlessBackend : public Backend {
public:
    // What is recorded is stamped with the time now() gives: whoever installs the backend
    // hands it the clock everything else runs on (tests: the run loop's). Without one, every
    // stamp is 0.
    using TimeSource = std::function<double()>;
    explicit HeadlessBackend(TimeSource now = nullptr) : now_(std::move(now)) {}

    std::string name() const override { return "headless"; }

    bool openWindow(const std::string& title, int widthPoints, int heightPoints,
                    double scale) override;
    void resizeWindow(int widthPoints, int heightPoints) override;
    // The profile's scale, so the frames tests look at are the phone's own pixels.
    double pixelsPerPoint() override { return windowScale; }
    void present(const uint8_t* pixels, int widthPx, int heightPx, int stridePx) override;
    // Copies the dirty rectangles into the kept frame, which stays whole.
    void presentDirty(const uint8_t* pixels, int widthPx, int heightPx, int stridePx,
                      const std::vector<PixelRect>& dirty) override;
    std::vector<BackendEvent> pollEvents() override;
    void waitEvents(std::optional<double>) override {}
    void wake() override {}
    void setScreenSaverEnabled(bool enabled) override { screenSaverEnabled = enabled; }

    bool openAudio(std::string& error) override;
    int loadSound(const std::string& path, std::string& error) override;
    void freeSound(int sound) override;
    int playSound(int sound, const std::string& name) override;
    void stopPlayback(int playback) override;
    bool isPlaying(int playback) override;

    bool rumble(double strength, double seconds) override;
    bool openURL(const std::string& url) override;
    bool hasMailProgram() override { return mailProgram; }
    bool hasFileManager() override { return fileManager; }

    bool hasAccelerometer() override { return accelerometer.has_value(); }
    std::optional<AccelerometerSample> readAccelerometer() override { return accelerometer; }
    bool isKeyDown(const std::string& key) override { return keysDown.count(key) > 0; }

    // What tests inject and read.
    std::optional<AccelerometerSample> accelerometer;  // none: the machine has no sensor
    std::set<std::string> keysDown;
    // Whether the machine has an audio device. Turning it off after the device opened is the
    // device going away; turning it back on is seen only through audioDeviceAdded(), as SDL
    // reports a new device.
    bool audioAvailable = true;
    void audioDeviceAdded() {
        audioAvailable = true;
        audioMissing_ = false;
    }
    int audioOpenAttempts = 0;  // times the device was really looked for
    bool hapticsAvailable = true;
    bool urlOpenerWorks = true;
    bool mailProgram = false;  // the driver's "mail yes|no"
    bool fileManager = true;
    bool screenSaverEnabled = true;
    int windowWidth = 0, windowHeight = 0;
    double windowScale = 1;
    std::vector<uint8_t> lastFrame;
    int frameWidth = 0, frameHeight = 0, frameCount = 0;
    std::vector<RecordedSound> sounds;
    std::vector<RecordedHaptic> haptics;
    std::vector<RecordedURL> opened;

private:
    double now() const { return now_ ? now_() : 0; }
    TimeSource now_;
    std::deque<BackendEvent> events_;
    std::map<int, std::string> loaded_;
    std::map<int, size_t> playing_;  // playback -> index in sounds
    bool audioOpen_ = false;
    bool audioMissing_ = false;  // looked for, not found, and no device reported since
    int nextSound_ = 1;
    int nextPlayback_ = 1;
};

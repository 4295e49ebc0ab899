#pragma once
// A backend that hands every call to another one and counts the calls that show work: frames
// presented and the run loop's waits for the next deadline or event. On a still screen the
// program should present nothing and wait once, with no timeout. It also times the opening of
// the window and the first present, the parts of the start that belong to the machine rather
// than the game.

#include <memory>
#include <utility>

#include "ProcessFigures.h"
#include "backend/Backend.h"

class CountingBackend : public Backend {
public:
    explicit CountingBackend(std::unique_ptr<Backend> inner) : inner_(std::move(inner)) {}

    int presents = 0;
    int waits = 0;
    int timedWaits = 0;  // waits that had a deadline to wake for
    int64_t openWindowNs = 0;
    int64_t firstPresentStartNs = 0, firstPresentEndNs = 0;  // CLOCK_MONOTONIC; 0 before it

    // Backend:
    std::string name() const override { return inner_->name(); }
    bool openWindow(const std::string& title, int w, int h, double scale) override {
        const int64_t start = processfigures::monotonicNs();
        const bool opened = inner_->openWindow(title, w, h, scale);
        openWindowNs += processfigures::monotonicNs() - start;
        return opened;
    }
    std::string windowError() const override { return inner_->windowError(); }
    void resizeWindow(int w, int h) override { inner_->resizeWindow(w, h); }
    double pixelsPerPoint() override { return inner_->pixelsPerPoint(); }
    void present(const uint8_t* pixels, int w, int h, int stride) override {
        timePresent([&] { inner_->present(pixels, w, h, stride); });
    }
    void presentDirty(const uint8_t* pixels, int w, int h, int stride,
                      const std::vector<PixelRect>& dirty) override {
        timePresent([&] { inner_->presentDirty(pixels, w, h, stride, dirty); });
    }
    std::vector<BackendEvent> pollEvents() override { return inner_->pollEvents(); }
    void waitEvents(std::optional<double> timeout) override {
        ++waits;
        if (timeout) ++timedWaits;
        inner_->waitEvents(timeout);
    }
    void wake() override { inner_->wake(); }
    void setScreenSaverEnabled(bool enabled) override { inner_->setScreenSaverEnabled(enabled); }
    bool openAudio(std::string& error) override { return inner_->openAudio(error); }
    int loadSound(const std::string& path, std::string& error) override {
        return inner_->loadSound(path, error);
    }
    void freeSound(int sound) override { inner_->freeSound(sound); }
    int playSound(int sound, const std::string& name) override {
        return inner_->playSound(sound, name);
    }
    void stopPlayback(int playback) override { inner_->stopPlayback(playback); }
    bool isPlaying(int playback) override { return inner_->isPlaying(playback); }
    bool rumble(double strength, double seconds) override {
        return inner_->rumble(strength, seconds);
    }
    bool openURL(const std::string& url) override { return inner_->openURL(url); }
    bool hasAccelerometer() override { return inner_->hasAccelerometer(); }
    std::optional<AccelerometerSample> readAccelerometer() override {
        return inner_->readAccelerometer();
    }
    bool isKeyDown(const std::string& key) override { return inner_->isKeyDown(key); }

private:
    template <typename F>
    void timePresent(F&& presentFrame) {
        ++presents;
        const bool first = firstPresentEndNs == 0;
        if (first) firstPresentStartNs = processfigures::monotonicNs();
        presentFrame();
        if (first) firstPresentEndNs = processfigures::monotonicNs();
    }

    std::unique_ptr<Backend> inner_;
};

/*
 * Holds the process-wide backend and an in-memory one that stands in for a machine's window,
 * sound, haptics and links. Calls append time-stamped records or update plain fields for tests to
 * read. A sound goes from loadSound's handle to playSound's playback number, which stopPlayback
 * uses to find the record and mark when it was cut.
 */
#include "backend/headless/HeadlessBackend.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {
std::unique_ptr<Backend>& installed() {
    // Local static, so it exists before its first use even during another file's static
    // initialisation.
    static std::unique_ptr<Backend> backend;
    return backend;
}
}  // namespace

Backend& Backend::current() {
    // This fallback gets no clock, so its records are stamped 0.
    if (!installed()) installed() = std::make_unique<HeadlessBackend>();
    return *installed();
}

void Backend::install(std::unique_ptr<Backend> backend) {
    // Destroys the previous backend, so references obtained earlier from current() dangle.
    installed() = std::move(backend);
}

bool HeadlessBackend::openWindow(const std::string& title, int widthPoints, int heightPoints,
                                 double scale) {
    (void)title;
    windowWidth = widthPoints;
    windowHeight = heightPoints;
    windowScale = scale;
    return true;
}

void HeadlessBackend::resizeWindow(int widthPoints, int heightPoints) {
    windowWidth = widthPoints;
    windowHeight = heightPoints;
}

void HeadlessBackend::present(const uint8_t* pixels, int widthPx, int heightPx, int stridePx) {
    presentDirty(pixels, widthPx, heightPx, stridePx, {});
}

void HeadlessBackend::presentDirty(const uint8_t* pixels, int widthPx, int heightPx, int stridePx,
                                   const std::vector<PixelRect>& dirty) {
    // Must be worked out before the fields below take the new size. After a size change the kept
    // rows no longer line up, so the dirty rectangles alone would leave stale pixels.
    const bool whole = dirty.empty() || widthPx != frameWidth || heightPx != frameHeight ||
                       lastFrame.size() != static_cast<size_t>(widthPx) * heightPx * 4;
    frameWidth = widthPx;
    frameHeight = heightPx;
    lastFrame.resize(static_cast<size_t>(widthPx) * heightPx * 4);
    std::vector<PixelRect> all{{0, 0, widthPx, heightPx}};
    for (const auto& d : whole ? all : dirty) {
        // Clips to the frame: x -5 with width 20 in a 100-pixel frame copies columns 0 to 14. The
        // lower bound x0 keeps the width from going negative.
        int x0 = std::clamp(d.x, 0, widthPx), x1 = std::clamp(d.x + d.width, x0, widthPx);
        int y0 = std::clamp(d.y, 0, heightPx), y1 = std::clamp(d.y + d.height, y0, heightPx);
        for (int y = y0; y < y1; ++y) {
            std::memcpy(lastFrame.data() + (static_cast<size_t>(y) * widthPx + x0) * 4,
                        pixels + (static_cast<size_t>(y) * stridePx + x0) * 4,
                        static_cast<size_t>(x1 - x0) * 4);
        }
    }
    ++frameCount;
}

std::vector<BackendEvent> HeadlessBackend::pollEvents() {
    std::vector<BackendEvent> out(events_.begin(), events_.end());
    events_.clear();
    return out;
}

bool HeadlessBackend::openAudio(std::string& error) {
    if (audioOpen_ && audioAvailable) return true;
    audioOpen_ = false;
    // A remembered failure leaves error untouched; only the attempt that found no device fills it.
    if (audioMissing_) return false;
    ++audioOpenAttempts;
    if (!audioAvailable) {
        audioMissing_ = true;
        error = "no audio device is available";
        return false;
    }
    audioOpen_ = true;
    return true;
}

int HeadlessBackend::loadSound(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open sound file " + path;
        return 0;
    }
    // Enough of a check to refuse what is plainly not MP3 (an ID3 tag or an MPEG frame sync).
    unsigned char head[3] = {0, 0, 0};
    in.read(reinterpret_cast<char*>(head), 3);
    bool id3 = in.gcount() == 3 && head[0] == 'I' && head[1] == 'D' && head[2] == '3';
    // A sync is eleven set bits: 0xFF, then a byte whose top three are set, so 0xFF 0xFB passes.
    // Two bytes are enough here, while the tag needs three.
    bool sync = in.gcount() >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
    if (!id3 && !sync) {
        error = "the file is not MP3 audio: " + path;
        return 0;
    }
    // Handles start at 1, leaving 0 to mean failure.
    int handle = nextSound_++;
    loaded_[handle] = path;
    return handle;
}

void HeadlessBackend::freeSound(int sound) {
    loaded_.erase(sound);
}

int HeadlessBackend::playSound(int sound, const std::string& name) {
    if (!loaded_.count(sound)) return 0;
    int playback = nextPlayback_++;
    sounds.push_back({now(), name, std::nullopt, playback});
    // An index stays valid when the vector reallocates, where a pointer would not; removing
    // earlier records would break it.
    playing_[playback] = sounds.size() - 1;
    return playback;
}

void HeadlessBackend::stopPlayback(int playback) {
    auto it = playing_.find(playback);
    if (it == playing_.end()) return;
    sounds[it->second].cutAt = now();
    playing_.erase(it);
}

// A recorded sound plays until it is stopped: the tests care about what was cut off, not
// about the length of each file.
bool HeadlessBackend::isPlaying(int playback) {
    return playing_.count(playback) > 0;
}

bool HeadlessBackend::rumble(double strength, double) {
    if (!hapticsAvailable) return false;
    haptics.push_back({now(), strength});
    return true;
}

bool HeadlessBackend::openURL(const std::string& url) {
    if (!urlOpenerWorks) return false;
    opened.push_back({now(), url});
    return true;
}

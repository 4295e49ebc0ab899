// Smoke tests of the real backend: SDL's offscreen video driver and dummy audio driver, so they
// run on a machine without a display or a sound card.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "backend/DeviceProfile.h"
#include "backend/sdl/SDLBackend.h"

namespace fs = std::filesystem;
using Type = BackendEvent::Type;

namespace {

// ctest sets these; they are defaults here so that the binary also runs on its own.
const bool driversChosen = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

// A quiet tone.
void writeWav(const fs::path& path, int milliseconds) {
    const uint32_t rate = 8000, samples = rate * static_cast<uint32_t>(milliseconds) / 1000;
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i) {
        u16(static_cast<uint16_t>(static_cast<int16_t>(500 * std::sin(i * 0.3))));
    }
}

std::vector<uint32_t> solidFrame(int w, int h, uint32_t argb) {
    return std::vector<uint32_t>(static_cast<size_t>(w) * h, argb);
}

class SDLBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("velmoras-sdl-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void openWindow(const DeviceProfile& p) {
        ASSERT_TRUE(backend.openWindow("Velmoras", p.widthPoints, p.heightPoints, p.scale))
            << backend.lastError();
        backend.pollEvents();  // what opening the window itself reported
    }

    SDLBackend backend;
    SDLBackendTestApi api{backend};
    fs::path dir_;
};

TEST_F(SDLBackendTest, WindowFitsTheDisplayAndKeepsTheAspectInBothOrientations) {
    openWindow(DeviceProfile::defaultProfile());
    for (const auto& p : DeviceProfile::all()) {
        for (bool landscape : {false, true}) {
            int w = landscape ? p.heightPoints : p.widthPoints;
            int h = landscape ? p.widthPoints : p.heightPoints;
            std::string what = p.name + (landscape ? " landscape" : " portrait");
            backend.resizeWindow(w, h);
            auto info = backend.windowInfo();
            ASSERT_TRUE(info);
            ASSERT_GT(info->usableWidth, 0);
            EXPECT_LE(info->windowWidth, info->usableWidth) << what;
            EXPECT_LE(info->windowHeight, info->usableHeight) << what;
            EXPECT_NEAR(double(info->windowWidth) / info->windowHeight, double(w) / h, 0.01)
                << what;
            EXPECT_LE(info->unitsPerPoint, 1.0) << what << ": the window is never enlarged";
            if (w + 100 <= info->usableWidth && h + 100 <= info->usableHeight) {
                EXPECT_EQ(info->windowWidth, w) << what << ": a window that fits is not shrunk";
            }
        }
    }
}

// Each orientation in a window of its own: the offscreen driver's GL surface keeps the size the
// window was created with, which a desktop window does not.
TEST(SDLBackendFrameTest, FramesAreScaledToTheWindowWithTheirChannelsInPlace) {
    const auto& p = DeviceProfile::defaultProfile();
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        SDLBackend backend;
        SDLBackendTestApi api(backend);
        int w = landscape ? p.heightPoints : p.widthPoints;
        int h = landscape ? p.widthPoints : p.heightPoints;
        ASSERT_TRUE(backend.openWindow("Velmoras", w, h, p.scale)) << backend.lastError();
        auto info = backend.windowInfo();
        ASSERT_TRUE(info);
        EXPECT_GT(info->drawableWidth, 0);

        // At the profile's scale the frame is bigger than the window; then a frame of another
        // size, which must replace the first rather than be drawn into its texture.
        struct Frame {
            double scale;
            uint32_t argb;
        };
        for (Frame f : {Frame{p.scale, 0xFF3366CCu}, Frame{1, 0xFFCC9933u}}) {
            int wPx = static_cast<int>(w * f.scale), hPx = static_cast<int>(h * f.scale);
            auto frame = solidFrame(wPx, hPx, f.argb);
            backend.present(reinterpret_cast<const uint8_t*>(frame.data()), wPx, hPx, wPx);
            EXPECT_EQ(api.drawnCentrePixel(), f.argb) << "frame at " << f.scale << "x";
        }
        backend.pollEvents();
    }
}

TEST_F(SDLBackendTest, MouseAndFingersArriveAsTouchesInWindowPoints) {
    const auto& p = DeviceProfile::defaultProfile();
    openWindow(p);
    auto info = *backend.windowInfo();
    int cx = info.windowWidth / 2, cy = info.windowHeight / 2;
    double tolerance = 1 / info.unitsPerPoint;  // one screen coordinate, in points

    api.pushMouseMotion(cx, cy);  // hovering is not a touch
    api.pushMouseButton(true, cx, cy);
    api.pushMouseMotion(0, 0);
    api.pushMouseButton(false, info.windowWidth, info.windowHeight);
    api.pushFinger(SDLBackendTestApi::FingerPhase::move, 0, 0.5, 0.5);  // never went down
    api.pushFinger(SDLBackendTestApi::FingerPhase::down, 0, 0.25, 0.75);
    api.pushFinger(SDLBackendTestApi::FingerPhase::down, 9, 0.5, 0.5);
    api.pushFinger(SDLBackendTestApi::FingerPhase::up, 0, 0.25, 0.75);
    auto events = backend.pollEvents();

    ASSERT_EQ(events.size(), 6u);
    struct Expected {
        Type type;
        double x, y;
    };
    const Expected expected[] = {
        {Type::touchDown, p.widthPoints / 2.0, p.heightPoints / 2.0},
        {Type::touchMove, 0, 0},
        {Type::touchUp, double(p.widthPoints), double(p.heightPoints)},
        {Type::touchDown, p.widthPoints * 0.25, p.heightPoints * 0.75},
        {Type::touchDown, p.widthPoints * 0.5, p.heightPoints * 0.5},
        {Type::touchUp, p.widthPoints * 0.25, p.heightPoints * 0.75},
    };
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, expected[i].type) << i;
        EXPECT_NEAR(events[i].x, expected[i].x, tolerance) << i;
        EXPECT_NEAR(events[i].y, expected[i].y, tolerance) << i;
    }
    for (int i : {0, 1, 2}) EXPECT_EQ(events[i].finger, 0) << i;
    // SDL's finger 0 must not be mistaken for the mouse, nor two fingers for one.
    EXPECT_NE(events[3].finger, 0);
    EXPECT_NE(events[3].finger, events[4].finger);
    EXPECT_EQ(events[5].finger, events[3].finger);
}

TEST_F(SDLBackendTest, FocusChangesAreReportedOncePerChange) {
    openWindow(DeviceProfile::defaultProfile());
    using Change = SDLBackendTestApi::WindowChange;
    for (Change c : {Change::focusGained, Change::focusLost, Change::minimized, Change::restored,
                     Change::focusGained, Change::focusLost}) {
        api.pushWindowChange(c);
    }
    std::vector<Type> types;
    for (const auto& e : backend.pollEvents()) types.push_back(e.type);
    EXPECT_EQ(types, (std::vector<Type>{Type::focusLost, Type::focusGained, Type::focusLost}));
}

TEST_F(SDLBackendTest, WaitingLeavesEventsForPollingAndWakeEndsAWait) {
    openWindow(DeviceProfile::defaultProfile());
    // SDL may hand events that arrived during a poll to the next one; none may be lost.
    auto drain = [&] {
        std::vector<Type> types;
        for (int polls = 0; polls < 4; ++polls) {
            for (const auto& e : backend.pollEvents()) types.push_back(e.type);
        }
        return types;
    };
    // Each wait starts with an event queued, so it returns at once and must leave it there.
    api.pushMouseButton(true, 10, 10);
    backend.waitEvents(0.5);
    api.pushMouseButton(false, 10, 10);
    backend.waitEvents(std::nullopt);
    EXPECT_EQ(drain(), (std::vector<Type>{Type::touchDown, Type::touchUp}));

    std::thread other([&] { backend.wake(); });
    backend.waitEvents(std::nullopt);
    other.join();
    EXPECT_TRUE(drain().empty()) << "a wake is not an event for the game";
}

TEST_F(SDLBackendTest, AudioOpensAndBadFilesGiveReadableErrors) {
    // No usable device first: a reason once, then refusals that cost nothing and say nothing
    // new, until SDL reports a device.
    std::string dummy = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "dummy";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string error;
    EXPECT_FALSE(backend.openAudio(error));
    EXPECT_NE(error.find("audio"), std::string::npos) << error;
    EXPECT_EQ(backend.loadSound(VELMORAS_SOURCE_DIR "/tests/backend/fixtures/beep.mp3", error), 0);
    setenv("SDL_AUDIODRIVER", dummy.c_str(), 1);
    error.clear();
    EXPECT_FALSE(backend.openAudio(error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(api.audioOpenAttempts(), 1);

    api.pushAudioDeviceAdded();
    backend.pollEvents();
    ASSERT_TRUE(backend.openAudio(error)) << error;
    EXPECT_TRUE(backend.openAudio(error));
    EXPECT_EQ(api.audioOpenAttempts(), 2);

    fs::path missing = dir_ / "missing.mp3";
    fs::path damaged = dir_ / "damaged.mp3";
    std::ofstream(damaged) << "this is not audio";
    for (const fs::path& path : {missing, damaged}) {
        error.clear();
        EXPECT_EQ(backend.loadSound(path.string(), error), 0) << path;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }

    error.clear();
    int mp3 = backend.loadSound(VELMORAS_SOURCE_DIR "/tests/backend/fixtures/beep.mp3", error);
    ASSERT_NE(mp3, 0) << error;
    EXPECT_NE(backend.playSound(mp3, "beep"), 0);
    EXPECT_EQ(backend.playSound(mp3 + 100, "nothing"), 0);
}

TEST_F(SDLBackendTest, AHandleStopsOnlyItsOwnStartOfASound) {
    fs::path longWav = dir_ / "long.wav", shortWav = dir_ / "short.wav";
    writeWav(longWav, 20000);
    writeWav(shortWav, 10);
    std::string error;
    int longSound = backend.loadSound(longWav.string(), error);
    int shortSound = backend.loadSound(shortWav.string(), error);
    ASSERT_NE(longSound, 0) << error;
    ASSERT_NE(shortSound, 0) << error;

    int a = backend.playSound(longSound, "a");
    int b = backend.playSound(longSound, "b");
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(backend.isPlaying(a));
    EXPECT_TRUE(backend.isPlaying(b));

    backend.stopPlayback(a);
    EXPECT_FALSE(backend.isPlaying(a));
    EXPECT_TRUE(backend.isPlaying(b)) << "each sound has a channel of its own";

    // A channel freed by stopping, or by its sound ending, goes to the next sound; the old
    // handle must not reach it.
    int c = backend.playSound(longSound, "c");
    ASSERT_NE(c, 0);
    backend.stopPlayback(a);
    EXPECT_TRUE(backend.isPlaying(c));

    int blip = backend.playSound(shortSound, "blip");
    ASSERT_NE(blip, 0);
    for (int i = 0; i < 500 && backend.isPlaying(blip); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(backend.isPlaying(blip)) << "a 10 ms sound is still playing after 5 s";
    int d = backend.playSound(longSound, "d");
    ASSERT_NE(d, 0);
    EXPECT_FALSE(backend.isPlaying(blip));
    backend.stopPlayback(blip);
    EXPECT_TRUE(backend.isPlaying(d));

    backend.freeSound(longSound);
    for (int p : {b, c, d}) EXPECT_FALSE(backend.isPlaying(p)) << p;
    EXPECT_EQ(backend.playSound(longSound, "freed"), 0);
}

// Every sound of the game is a new player of the same few files; the decoding is shared, but
// each handle still ends only its own sounds, and a file changed on disk is read again.
TEST_F(SDLBackendTest, HandlesOfOneFileShareItsDecodingAndEndOnlyTheirOwnSounds) {
    std::string error;
    ASSERT_TRUE(backend.openAudio(error)) << error;
    const fs::path tone = dir_ / "tone.wav";
    writeWav(tone, 2000);
    const int a = backend.loadSound(tone.string(), error);
    const int b = backend.loadSound(tone.string(), error);
    ASSERT_NE(a, 0) << error;
    ASSERT_NE(b, 0) << error;
    EXPECT_NE(a, b);
    const int playingA = backend.playSound(a, "a"), playingB = backend.playSound(b, "b");
    backend.freeSound(a);
    EXPECT_FALSE(backend.isPlaying(playingA));
    EXPECT_TRUE(backend.isPlaying(playingB));
    EXPECT_EQ(backend.playSound(a, "freed"), 0);

    std::ofstream(tone, std::ios::trunc) << "no longer audio";
    EXPECT_EQ(backend.loadSound(tone.string(), error), 0);
    EXPECT_TRUE(backend.isPlaying(playingB)) << "the old decoding lives while it is used";
    backend.freeSound(b);
}

TEST_F(SDLBackendTest, SensorReadingsMatchWhatTheMachineHas) {
    // Controllers and sensors wake a still screen every few seconds; nothing but a question
    // about motion or rumble brings them up.
    openWindow(DeviceProfile::defaultProfile());
    EXPECT_FALSE(api.inputSubsystemsOpen());
    // Whether this machine has a sensor is its own business; what it reports must agree.
    const bool has = backend.hasAccelerometer();
    EXPECT_TRUE(api.inputSubsystemsOpen());
    if (!has) {
        EXPECT_FALSE(backend.readAccelerometer());
    }
    EXPECT_FALSE(backend.isKeyDown("NoSuchKey"));
}

TEST(AccelerometerConversionTest, SDLReadingsBecomeGravityInGOnThePhoneAxes) {
    const double g = 9.80665;
    struct Case {
        const char* pose;
        double sdl[3];
        AccelerometerSample phone;
    };
    const Case cases[] = {
        {"flat, screen to the ceiling", {0, 0, g}, {0, 0, -1}},
        {"flat, screen to the floor", {0, 0, -g}, {0, 0, 1}},
        {"upright portrait", {0, g, 0}, {0, -1, 0}},
        {"on its right edge", {-g, 0, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        auto s = accelerometerSampleFromSDL(c.sdl[0], c.sdl[1], c.sdl[2]);
        EXPECT_NEAR(s.x, c.phone.x, 1e-6) << c.pose;
        EXPECT_NEAR(s.y, c.phone.y, 1e-6) << c.pose;
        EXPECT_NEAR(s.z, c.phone.z, 1e-6) << c.pose;
    }
}

}  // namespace

/*
 * Tests the shared sound manager against a headless backend that records the sounds started and
 * when one was cut, without real audio. A call to play goes through the stored isSoundEnable flag,
 * the lookup of an mp3 in the main bundle and the audio session to one of two channels:
 * playerBeeping for the timer beep, player for the other effects. The manager, run loop, console,
 * user defaults and main bundle are shared by the whole process, so the fixture resets or replaces
 * them before each test and puts the bundle path back afterwards. Tests judge the outcome by the
 * recorded sounds, the channel pointers and the printed lines.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "avfoundation/AVAudioSession.h"
#include "backend/headless/HeadlessBackend.h"
#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "services/SoundManager.h"
#include "services/SoundNames.h"

namespace fs = std::filesystem;

namespace {

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Released while their own backend is still installed, so every test starts with two
        // empty channels on a fresh backend.
        manager().playerBeeping.reset();
        manager().player.reset();
        // The backend takes its time from the run loop, so cut times come out in the seconds a
        // test has advanced by hand. The lambda reads the clock when called, which is why the loop
        // can still be reset on the next line.
        Backend::install(std::make_unique<HeadlessBackend>([] { return RunLoop::main().now(); }));
        RunLoop::main().reset();
        Console::clear();
        // Kept because one test points the main bundle at a damaged copy; TearDown restores it
        // even when that test fails.
        bundlePath_ = Bundle::main().bundlePath();
        // XDG_CONFIG_HOME must be set before the tests run, since the result of getenv goes
        // straight into a path. The test's own name gives it a settings folder that no other test
        // here uses.
        folder_ = fs::path(std::getenv("XDG_CONFIG_HOME")) /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        UserDefaults::setStandardPath((folder_ / "settings.json").string());
        // Without a stored true the manager stays silent, so sound is switched on for each test; a
        // test about silence overrides it.
        UserDefaults::standard().setBool(true, "isSoundEnable");
    }
    void TearDown() override { Bundle::setMainBundlePath(bundlePath_); }

    static SoundManager& manager() { return SoundManager::shared(); }
    // The cast holds because SetUp installed a HeadlessBackend for this test.
    static HeadlessBackend& backend() { return static_cast<HeadlessBackend&>(Backend::current()); }
    static void play(const std::string& name) { manager().playSound(name); }
    static std::vector<std::string> played() {
        std::vector<std::string> out;
        for (const auto& s : backend().sounds) out.push_back(s.name);
        return out;
    }
    static std::vector<std::string> console() {
        std::vector<std::string> out;
        for (const auto& l : Console::lines()) out.push_back(l.line);
        return out;
    }

    std::string bundlePath_;
    fs::path folder_;
};

TEST_F(SoundManagerTest, EveryShippedSoundPlaysFromTheBundleOnItsChannel) {
    struct Case {
        const char* name;
        bool beepChannel;
    };
    const Case cases[] = {
        {SoundNames::beepTimer, true},    {SoundNames::startGame, false},
        {SoundNames::gameOver, false},    {SoundNames::correct, false},
        {SoundNames::wrongOrNext, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both channels are emptied for each case, so a sound found on one and nothing on the
        // other shows which channel this call chose.
        manager().playerBeeping.reset();
        manager().player.reset();
        play(c.name);
        ASSERT_FALSE(backend().sounds.empty());
        // The recorded list grows from case to case, so the newest entry is the one to check.
        EXPECT_EQ(backend().sounds.back().name, c.name);
        auto& mine = c.beepChannel ? manager().playerBeeping : manager().player;
        auto& other = c.beepChannel ? manager().player : manager().playerBeeping;
        ASSERT_TRUE(mine);
        EXPECT_TRUE(mine->isPlaying());
        EXPECT_EQ(fs::path(mine->path()).filename(), std::string(c.name) + ".mp3");
        EXPECT_FALSE(other);
    }
    auto& session = AVAudioSession::sharedInstance();
    EXPECT_EQ(session.category(), AVAudioSession::Category::playback);
    EXPECT_EQ(session.mode(), AVAudioSession::Mode::defaultMode);
    EXPECT_EQ(session.categoryOptions(), AVAudioSession::CategoryOptions::none);
    EXPECT_TRUE(session.isActive());
    EXPECT_TRUE(console().empty());
}

// The sounds start at 0, 0.1, 0.2 and 0.3 seconds. The second beep cuts the first at 0.2, and the
// second effect cuts the chime at 0.3.
TEST_F(SoundManagerTest, ABeepCutsTheBeepBeforeItAndAnEffectTheEffectBeforeIt) {
    auto& loop = RunLoop::main();
    play(SoundNames::correct);
    loop.advance(0.1);
    play(SoundNames::beepTimer);  // beside the chime
    loop.advance(0.1);
    play(SoundNames::beepTimer);  // cuts the first beep only
    loop.advance(0.1);
    play(SoundNames::wrongOrNext);  // cuts the chime only

    ASSERT_EQ(played(),
              (std::vector<std::string>{"Correct", "BeepTimer", "BeepTimer", "WrongOrNext"}));
    const auto& s = backend().sounds;
    // An uncut sound reads as -1 and fails the comparison instead of throwing. The tolerant
    // comparison is needed because three steps of 0.1 do not add up to exactly 0.3 in binary.
    EXPECT_DOUBLE_EQ(s[0].cutAt.value_or(-1), 0.3);
    EXPECT_DOUBLE_EQ(s[1].cutAt.value_or(-1), 0.2);
    EXPECT_FALSE(s[2].cutAt.has_value());
    EXPECT_FALSE(s[3].cutAt.has_value());
}

TEST_F(SoundManagerTest, OnlyAStoredTrueFlagLetsASoundPlayAndSilenceStopsNothing) {
    play(SoundNames::correct);
    play(SoundNames::beepTimer);
    // Copies of the channel pointers, so the loop can show that the same two players are still in
    // place, not equal ones started anew.
    auto effect = manager().player;
    auto beep = manager().playerBeeping;

    struct Case {
        const char* what;
        Any stored;
    };
    const Case cases[] = {
        {"missing", Any()}, {"false", false}, {"whole number 1", 1},
        {"real 1.0", 1.0},  {"text", "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefaults::standard().setValue(c.stored, "isSoundEnable");
        play(SoundNames::beepTimer);
        play(SoundNames::wrongOrNext);
        // The two sounds from before the loop remain the whole record; a stored value that wrongly
        // counted as true would raise the number.
        EXPECT_EQ(played().size(), 2u);
        EXPECT_EQ(manager().player, effect);
        EXPECT_EQ(manager().playerBeeping, beep);
        EXPECT_TRUE(effect->isPlaying());
        EXPECT_TRUE(beep->isPlaying());
    }
    EXPECT_TRUE(console().empty());

    // The setting is read again on every call.
    UserDefaults::standard().setBool(true, "isSoundEnable");
    play(SoundNames::wrongOrNext);
    EXPECT_EQ(played().back(), "WrongOrNext");
}

TEST_F(SoundManagerTest, ANameWithoutAFileInTheBundlePlaysNothingAndSaysNothing) {
    play(SoundNames::correct);
    auto effect = manager().player;
    // Names must match a file exactly: these differ by letter case, are empty, carry a folder or
    // already carry the extension.
    for (const char* name : {"NoSuchSound", "correct", "", "sounds/Correct", "Correct.mp3"}) {
        SCOPED_TRACE(name);
        play(name);
    }
    EXPECT_EQ(played(), std::vector<std::string>{"Correct"});
    EXPECT_EQ(manager().player, effect);
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_TRUE(console().empty());
}

// A failure on the way to a new sound is printed, and the channel's sound goes on. The file is
// read again on every call, so damage done after a sound has played is still noticed.
TEST_F(SoundManagerTest, AnAudioErrorIsPrintedAndTheChannelKeepsItsSound) {
    // The damage is done to a copy, so the shipped sound files stay whole for the other tests.
    const fs::path bundle = folder_ / "bundle";
    fs::create_directories(bundle);
    for (const char* name : {SoundNames::beepTimer, SoundNames::correct}) {
        fs::copy_file(Bundle::main().path(name, "mp3").value(),
                      bundle / (std::string(name) + ".mp3"));
    }
    Bundle::setMainBundlePath(bundle.string());
    const std::string damaged = (bundle / "Correct.mp3").string();

    struct Case {
        const char* name;
        std::function<void()> breakIt;
        std::string line;
    };
    // The order matters: the second case switches the audio device off and nothing switches it
    // back on, so a case placed after it could not start its first sound.
    const Case cases[] = {
        {SoundNames::correct, [&] { std::ofstream(damaged, std::ios::binary) << "garbage"; },
         "The sound file " + damaged +
             " could not be decoded: the file is not MP3 audio: " + damaged},
        {SoundNames::beepTimer, [] { backend().audioAvailable = false; },
         "The audio session could not be activated: no audio device is available"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.name);
        // A reference to the manager's own channel, so it shows any change made by the second
        // play, while before keeps the player from the first. The names are compared as text, not
        // as pointers.
        auto& channel = c.name == std::string(SoundNames::beepTimer) ? manager().playerBeeping
                                                                     : manager().player;
        auto before = channel;
        ASSERT_TRUE(before && before->isPlaying());
        const size_t count = played().size();
        Console::clear();

        c.breakIt();
        play(c.name);
        EXPECT_EQ(console(), std::vector<std::string>{c.line});
        EXPECT_EQ(played().size(), count);
        EXPECT_EQ(channel, before);
        EXPECT_TRUE(before->isPlaying());
        EXPECT_FALSE(backend().sounds.back().cutAt.has_value());
    }
}

// A machine without sound: the device is looked for once and the player says so once; every
// later sound is silent without looking again, until the machine reports a new device.
TEST_F(SoundManagerTest, WithoutAnAudioDeviceItIsLookedForOnceAndToldOnce) {
    backend().audioAvailable = false;
    // Even turns play the chime and odd turns the beep, so one attempt in twenty calls shows that
    // both channels share the knowledge that no device exists.
    for (int i = 0; i < 20; ++i) play(i % 2 ? SoundNames::beepTimer : SoundNames::correct);
    EXPECT_EQ(backend().audioOpenAttempts, 1);
    EXPECT_EQ(console(), std::vector<std::string>{"The audio session could not be activated: "
                                                  "no audio device is available"});
    EXPECT_TRUE(played().empty());

    backend().audioDeviceAdded();
    play(SoundNames::correct);
    EXPECT_EQ(backend().audioOpenAttempts, 2);
    EXPECT_EQ(played(), std::vector<std::string>{SoundNames::correct});
    EXPECT_EQ(console().size(), 1u);
}

}  // namespace

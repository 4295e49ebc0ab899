/*
 * Plays sounds through AVAudioPlayer and AVAudioSession on the headless backend, which keeps a
 * record of every started sound instead of making it heard. Each test gets a new backend that
 * takes its time from the main run loop, so advancing the loop decides the moment at which a sound
 * is recorded as cut. The tests compare what a player says of itself with that record, for
 * overlapping players, unusable files, a missing audio device and a player that outlives its
 * backend.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "avfoundation/AVAudioPlayer.h"
#include "avfoundation/AVAudioSession.h"
#include "backend/headless/HeadlessBackend.h"
#include "foundation/Bundle.h"
#include "foundation/RunLoop.h"
#include "support/Printers.h"

namespace fs = std::filesystem;

namespace {

class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is asked at each call rather than copied, so the backend follows every later
        // advance() of the run loop.
        Backend::install(std::make_unique<HeadlessBackend>([] { return RunLoop::main().now(); }));
        RunLoop::main().reset();
        // XDG_DATA_HOME must be set, as a path cannot be built from a null pointer. The test's
        // name keeps the files of different tests apart.
        folder_ = fs::path(std::getenv("XDG_DATA_HOME")) /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder_);
    }
    // The cast holds because SetUp, and the one test that replaces the backend, install a
    // HeadlessBackend.
    static HeadlessBackend& backend() { return static_cast<HeadlessBackend&>(Backend::current()); }
    // value() throws when the bundle lacks the sound, so the test fails here and not later with an
    // empty path.
    static std::string shippedSound() { return Bundle::main().path("BeepTimer", "mp3").value(); }
    std::string writeFile(const std::string& name, const std::string& contents) {
        auto path = (folder_ / name).string();
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
    fs::path folder_;
};

TEST_F(AudioPlayerTest, EachPlayerHasAChannelOfItsOwnAndReleasingItEndsItsSound) {
    // Held by pointer so that the test can choose the moment of release with reset().
    auto first = std::make_shared<AVAudioPlayer>(shippedSound(), AVFileTypeMPEGLayer3);
    auto second = std::make_shared<AVAudioPlayer>(shippedSound(), AVFileTypeMPEGLayer3);
    EXPECT_TRUE(first->prepareToPlay());
    EXPECT_TRUE(first->play());
    EXPECT_TRUE(second->play());
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_TRUE(first->play()) << "playing again while it plays lets the sound go on";
    // Three calls to play() but two sounds: the repeated call on the first player started nothing
    // new.
    ASSERT_EQ(backend().sounds.size(), 2u);
    EXPECT_EQ(backend().sounds[0].name, "BeepTimer");

    RunLoop::main().advance(0.25);
    first.reset();
    // The loop stood at 0 when the sound began and was advanced by 0.25, so the release is
    // recorded at 0.25.
    EXPECT_EQ(backend().sounds[0].cutAt, 0.25);
    EXPECT_FALSE(backend().sounds[1].cutAt.has_value());
    EXPECT_TRUE(second->isPlaying());

    second->stop();
    EXPECT_FALSE(second->isPlaying());
    EXPECT_TRUE(second->play()) << "a stopped player starts again";
    // The record keeps sounds that have ended: two from the start plus the restarted one make 3.
    EXPECT_EQ(backend().sounds.size(), 3u);
}

TEST_F(AudioPlayerTest, AFileThatCannotBePlayedThrowsAnErrorNamingIt) {
    struct Case {
        std::string path;
        AVError::Code code;
        std::string says;
    };
    // A folder exists but counts as not found, while an empty file is found and fails only at
    // decoding.
    const Case cases[] = {
        {(folder_ / "Nowhere.mp3").string(), AVError::Code::fileNotFound, "no such file"},
        {folder_.string(), AVError::Code::fileNotFound, "no such file"},
        {writeFile("Text.mp3", "not a sound at all"), AVError::Code::undecodable, "decoded"},
        {writeFile("Empty.mp3", ""), AVError::Code::undecodable, "decoded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            AVAudioPlayer player(c.path, AVFileTypeMPEGLayer3);
            // Reached only when the constructor did not throw.
            ADD_FAILURE() << "no error";
        } catch (const AVError& error) {
            EXPECT_EQ(error.code(), c.code);
            EXPECT_NE(error.localizedDescription().find(c.path), std::string::npos)
                << error.localizedDescription();
            EXPECT_NE(error.localizedDescription().find(c.says), std::string::npos)
                << error.localizedDescription();
        }
    }
    EXPECT_TRUE(backend().sounds.empty());
}

TEST_F(AudioPlayerTest, WithoutAnAudioDeviceTheSessionSaysWhyAndPlayersStaySilent) {
    backend().audioAvailable = false;
    auto& session = AVAudioSession::sharedInstance();
    session.setCategory(AVAudioSession::Category::playback);
    EXPECT_EQ(session.category(), AVAudioSession::Category::playback);
    try {
        session.setActive(true);
        ADD_FAILURE() << "no error";
    } catch (const AVError& error) {
        EXPECT_EQ(error.code(), AVError::Code::deviceUnavailable);
        EXPECT_EQ(error.localizedDescription(),
                  "The audio session could not be activated: no audio device is available");
    }
    EXPECT_FALSE(session.isActive());

    // A missing device does not make the constructor throw, it only makes playing return false; a
    // missing file still throws, as checked below.
    AVAudioPlayer player(shippedSound(), AVFileTypeMPEGLayer3);
    EXPECT_FALSE(player.prepareToPlay());
    EXPECT_FALSE(player.play());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_THROW(AVAudioPlayer((folder_ / "Nowhere.mp3").string()), AVError);
    EXPECT_TRUE(backend().sounds.empty());

    // Asked again, the session has nothing new to say and stays inactive.
    EXPECT_NO_THROW(session.setActive(true));
    EXPECT_FALSE(session.isActive());

    // The refusal above is remembered by the session, and this report of a new device is what
    // makes it try again.
    backend().audioDeviceAdded();
    session.setActive(true);
    EXPECT_TRUE(session.isActive()) << "a device that comes back is used";
}

// Handles are numbered per backend, so a player left over from a replaced backend holds the
// numbers of sounds on the new one; releasing it must not stop or free those.
TEST_F(AudioPlayerTest, APlayerFromAReplacedBackendLeavesTheNewOneAlone) {
    auto old = std::make_shared<AVAudioPlayer>(shippedSound());
    ASSERT_TRUE(old->play());
    Backend::install(std::make_unique<HeadlessBackend>([] { return RunLoop::main().now(); }));
    auto current = std::make_shared<AVAudioPlayer>(shippedSound());
    ASSERT_TRUE(current->play());
    EXPECT_FALSE(old->isPlaying());
    EXPECT_FALSE(old->play());
    old.reset();
    // The new backend began with an empty record, so the one entry belongs to the current player,
    // and the old player's play() added nothing.
    ASSERT_EQ(backend().sounds.size(), 1u);
    EXPECT_FALSE(backend().sounds[0].cutAt.has_value());
    EXPECT_TRUE(current->isPlaying());
    current.reset();
    // The counterpart: releasing the player that does own the sound cuts it.
    EXPECT_TRUE(backend().sounds[0].cutAt.has_value());
}

}  // namespace

// The shipped sounds through the real decoder (SDL_mixer on the dummy audio driver): a file
// the headless backend accepts by its header could still be one SDL_mixer refuses.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "avfoundation/AVAudioPlayer.h"
#include "avfoundation/AVAudioSession.h"
#include "backend/sdl/MixerFunctions.h"
#include "backend/sdl/SDLBackend.h"
#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "services/SoundNames.h"
#include "support/Printers.h"
#include "support/WithoutModule.h"

namespace fs = std::filesystem;

namespace {

class SoundDecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dummy driver decodes and mixes like a real one on machines without sound hardware.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Backend::install(makeSDLBackend());
    }
    void TearDown() override { Backend::install(nullptr); }
};

TEST_F(SoundDecodeTest, EveryShippedSoundDecodesAndStarts) {
    ASSERT_NE(Backend::current().name(), "headless") << "the SDL backend is not in this build";
    AVAudioSession::sharedInstance().setCategory(AVAudioSession::Category::playback);
    ASSERT_NO_THROW(AVAudioSession::sharedInstance().setActive(true));
    for (const char* name : {SoundNames::beepTimer, SoundNames::startGame, SoundNames::gameOver,
                             SoundNames::correct, SoundNames::wrongOrNext}) {
        SCOPED_TRACE(name);
        auto path = Bundle::main().path(name, "mp3");
        ASSERT_TRUE(path.has_value());
        std::string error;
        int sound = Backend::current().loadSound(*path, error);
        EXPECT_NE(sound, 0) << error;
        if (sound) Backend::current().freeSound(sound);
        try {
            AVAudioPlayer player(*path, AVFileTypeMPEGLayer3);
            EXPECT_TRUE(player.prepareToPlay());
            EXPECT_TRUE(player.play());
        } catch (const AVError& e) {
            ADD_FAILURE() << e.localizedDescription();
        }
    }
}

TEST_F(SoundDecodeTest, ADamagedFileIsRefusedWithAReason) {
    ASSERT_NE(Backend::current().name(), "headless") << "the SDL backend is not in this build";
    const auto path = (fs::path(std::getenv("XDG_DATA_HOME")) / "Damaged.mp3").string();
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << "this is no sound at all";
    try {
        AVAudioPlayer player(path, AVFileTypeMPEGLayer3);
        ADD_FAILURE() << "no error";
    } catch (const AVError& e) {
        EXPECT_EQ(e.code(), AVError::Code::undecodable);
        EXPECT_NE(e.localizedDescription().find(path), std::string::npos)
            << e.localizedDescription();
    }
}

// Without the audio module the program is a machine without a sound device: one line says why,
// the session stays quietly inactive, players are still made and stay silent.
TEST_F(SoundDecodeTest, WithoutTheAudioModuleSoundsAreSilent) {
    ASSERT_NE(Backend::current().name(), "headless") << "the SDL backend is not in this build";
    WithoutModule withoutAudio(MixerFunctions::module());
    Backend::install(makeSDLBackend());
    Console::clear();

    EXPECT_NO_THROW(AVAudioSession::sharedInstance().setActive(true));
    EXPECT_FALSE(AVAudioSession::sharedInstance().isActive());
    auto path = Bundle::main().path(SoundNames::correct, "mp3");
    ASSERT_TRUE(path.has_value());
    for (int i = 0; i < 2; ++i) {
        AVAudioPlayer player(*path, AVFileTypeMPEGLayer3);
        EXPECT_FALSE(player.prepareToPlay());
        EXPECT_FALSE(player.play());
        EXPECT_FALSE(player.isPlaying());
    }
    ASSERT_EQ(Console::lines().size(), 1u);
    EXPECT_EQ(Console::lines()[0].line.rfind("The audio module could not be loaded", 0), 0u)
        << Console::lines()[0].line;
}

}  // namespace

// play-sound NAME    plays NAME.mp3 from the bundle and waits until it has ended
// play-sound --all   plays the round's five sounds one after the other
//
// For tuning the sounds by ear: it plays through the real audio device (SDL_mixer), without
// the game and without looking at the sound setting.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "avfoundation/AVAudioPlayer.h"
#include "avfoundation/AVAudioSession.h"
#include "backend/sdl/SDLBackend.h"
#include "foundation/Bundle.h"
#include "services/SoundNames.h"

namespace {

// Longer than any effect; stops the wait if a backend never reports the end.
constexpr double kLongestWait = 10.0;

bool playToTheEnd(const std::string& name) {
    auto path = Bundle::main().path(name, "mp3");
    if (!path) {
        std::fprintf(stderr, "play-sound: no sound %s.mp3 in the bundle %s\n", name.c_str(),
                     Bundle::main().bundlePath().c_str());
        return false;
    }
    try {
        AVAudioPlayer player(*path, AVFileTypeMPEGLayer3);
        player.prepareToPlay();
        if (!player.play()) {
            std::fprintf(stderr, "play-sound: %s could not be started\n", name.c_str());
            return false;
        }
        std::printf("%s\n", name.c_str());
        std::fflush(stdout);
        auto start = std::chrono::steady_clock::now();
        while (player.isPlaying() &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
                   kLongestWait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    } catch (const AVError& error) {
        std::fprintf(stderr, "play-sound: %s\n", error.localizedDescription().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> all = {SoundNames::beepTimer, SoundNames::startGame,
                                          SoundNames::correct, SoundNames::wrongOrNext,
                                          SoundNames::gameOver};
    std::vector<std::string> names;
    if (argc == 2 && std::string(argv[1]) == "--all") {
        names = all;
    } else if (argc == 2 && argv[1][0] != '-') {
        names = {argv[1]};
    } else {
        std::fprintf(stderr, "usage: play-sound NAME | --all\nsounds:");
        for (const auto& n : all) std::fprintf(stderr, " %s", n.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }

    Backend::install(makeSDLBackend());
    if (Backend::current().name() == "headless") {
        std::fprintf(stderr, "play-sound: this build has no SDL audio backend\n");
        return 1;
    }
    try {
        auto& session = AVAudioSession::sharedInstance();
        session.setCategory(AVAudioSession::Category::playback);
        session.setActive(true);
    } catch (const AVError& error) {
        std::fprintf(stderr, "play-sound: %s\n", error.localizedDescription().c_str());
        return 1;
    }

    bool ok = true;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ok = playToTheEnd(names[i]) && ok;
    }
    return ok ? 0 : 1;
}

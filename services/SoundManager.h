#pragma once
// Plays the round's sound effects from the bundle while the sound setting is on. Two channels,
// one sound each: the clock's beeps on one, every other effect on the other, so a beep never
// cuts a chime and a new effect always cuts the one before it.

#include <memory>
#include <string>

#include "avfoundation/AVAudioPlayer.h"

class SoundManager {
public:
    // Made on first use and never released, so no player outlives the audio backend's teardown.
    static SoundManager& shared();

    // Plays "<name>.mp3" from the bundle, on the beep channel for SoundNames::beepTimer and on
    // the effects channel for any other name. Silent when the setting "isSoundEnable" is not a
    // stored true flag, or when the bundle has no such file. Audio errors go to the console and
    // leave the channel's previous sound playing; the caller is never told.
    void playSound(const std::string& name);

    std::shared_ptr<AVAudioPlayer> playerBeeping;  // the beep channel: the latest "BeepTimer"
    std::shared_ptr<AVAudioPlayer> player;         // the effects channel: the latest other sound

private:
    SoundManager() = default;
};

#pragma once
// The round's five sounds. Each name is what callers pass to SoundManager::playSound and the
// base name of an MP3 file in the bundle.

class SoundNames {
public:
    SoundNames() = delete;

    // The countdown and clock beeps; the only sound on the beep channel.
    static constexpr const char* beepTimer = "BeepTimer";
    // The last tick of the get-ready countdown.
    static constexpr const char* startGame = "StartGameSound";
    static constexpr const char* gameOver = "GameOverVelmoras";
    static constexpr const char* correct = "Correct";
    static constexpr const char* wrongOrNext = "WrongOrNext";
};

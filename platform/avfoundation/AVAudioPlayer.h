#pragma once
// Plays one sound file. The file is read and decoded in full when the player is made, so a
// missing or damaged file is reported there; each playback gets a channel of its own, and
// releasing the player ends its sound. On a machine without an audio device the player is
// still made, and play() returns false.

#include <string>

#include "avfoundation/AVError.h"
#include "foundation/NSObject.h"

class Backend;

// The type hint for MP3 files.
inline constexpr const char* AVFileTypeMPEGLayer3 = "public.mp3";

class AVAudioPlayer : public NSObject {
public:
    VM_CLASS(AVAudioPlayer, NSObject)

    // Throws AVError: fileNotFound when there is no file at the path, undecodable when the
    // backend cannot decode it. The hint is accepted as the platform's callers pass it; the
    // backend recognises the format from the data itself.
    explicit AVAudioPlayer(const std::string& contentsOfPath, const std::string& fileTypeHint = "");
    ~AVAudioPlayer() override;

    // True when the sound is decoded and ready to start at once.
    bool prepareToPlay();
    // Starts the sound from the beginning, or lets it go on if it is already playing. False when
    // there is no audio device or the backend has no channel for it.
    bool play();
    void stop();
    bool isPlaying() const;

    const std::string& path() const { return path_; }

private:
    // The handles belong to the backend that made them; once another backend is installed
    // they mean nothing (or another player's sound) and must not be used.
    bool onOwnBackend() const;

    std::string path_;
    std::string name_;            // the file's base name, which the backend records
    Backend* backend_ = nullptr;  // the backend that decoded the sound
    int sound_ = 0;               // the decoded sound; 0 without an audio device
    int playback_ = 0;            // the current or last playback; 0 before play()
};

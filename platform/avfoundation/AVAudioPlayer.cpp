/*
 * Decodes a sound file through the current backend in the constructor, then starts, stops and
 * queries it by integer handles, where 0 means none. The handles are used only while the backend
 * that issued them is still the installed one; otherwise the player reports itself silent and
 * leaves them alone.
 */
#include "avfoundation/AVAudioPlayer.h"

#include <filesystem>

#include "backend/Backend.h"

VM_REGISTER_CLASS(AVAudioPlayer, NSObject) {}

AVAudioPlayer::AVAudioPlayer(const std::string& contentsOfPath, const std::string&)
    : path_(contentsOfPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(path_, ec)) {
        throw AVError(AVError::Code::fileNotFound,
                      "The sound file " + path_ + " could not be opened: there is no such file");
    }
    name_ = fs::path(path_).stem().string();
    Backend& backend = Backend::current();
    backend_ = &backend;
    // Decoding needs the device's format; without a device the player stays silent rather
    // than failing, the session has already said why.
    std::string error;
    // The file check came first, so a missing file throws even without a device.
    if (!backend.openAudio(error)) return;
    sound_ = backend.loadSound(path_, error);
    if (sound_ == 0) {
        throw AVError(AVError::Code::undecodable,
                      "The sound file " + path_ + " could not be decoded: " + error);
    }
}

AVAudioPlayer::~AVAudioPlayer() {
    if (!onOwnBackend()) return;
    // Playback ends before the sound it uses is freed.
    stop();
    if (sound_) backend_->freeSound(sound_);
}

bool AVAudioPlayer::onOwnBackend() const {
    return backend_ == &Backend::current();
}

bool AVAudioPlayer::prepareToPlay() {
    return sound_ != 0 && onOwnBackend();
}

bool AVAudioPlayer::play() {
    if (!prepareToPlay()) return false;
    if (isPlaying()) return true;
    playback_ = backend_->playSound(sound_, name_);
    return playback_ != 0;
}

void AVAudioPlayer::stop() {
    if (playback_ && onOwnBackend()) backend_->stopPlayback(playback_);
    // Cleared even when the backend has changed, so a stale handle is not kept.
    playback_ = 0;
}

bool AVAudioPlayer::isPlaying() const {
    return playback_ != 0 && onOwnBackend() && backend_->isPlaying(playback_);
}

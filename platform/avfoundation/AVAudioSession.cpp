#include "avfoundation/AVAudioSession.h"

#include <string>

#include "backend/Backend.h"

AVAudioSession& AVAudioSession::sharedInstance() {
    static AVAudioSession session;
    return session;
}

void AVAudioSession::setCategory(Category category, Mode mode, CategoryOptions options) {
    category_ = category;
    mode_ = mode;
    options_ = options;
}

void AVAudioSession::setActive(bool active) {
    if (!active) {
        active_ = false;
        return;
    }
    // Asked of the backend every time rather than remembered here: the installed backend can
    // change (tests install fresh ones), and opening an open device costs the backend nothing.
    std::string error;
    if (!Backend::current().openAudio(error)) {
        active_ = false;
        throw AVError(AVError::Code::deviceUnavailable,
                      "The audio session could not be activated: " +
                          (error.empty() ? std::string("no audio device") : error));
    }
    active_ = true;
}

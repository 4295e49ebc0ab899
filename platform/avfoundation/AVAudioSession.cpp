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
    // change (tests install fresh ones), and the backend answers at once when its device is
    // open or known to be missing.
    std::string error;
    if (Backend::current().openAudio(error)) {
        active_ = true;
        return;
    }
    active_ = false;
    // A machine without sound is told once: while the device stays missing the session stays
    // quietly inactive and every sound is silent.
    if (error.empty()) return;
    throw AVError(AVError::Code::deviceUnavailable,
                  "The audio session could not be activated: " + error);
}

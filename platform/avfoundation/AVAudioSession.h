#pragma once
// The application's one audio session: how its sounds mix with the machine's, and whether
// audio is live. Activating it opens the audio device through the backend; on a machine with
// no device the first activation fails with an AVError, later ones stay inactive without a
// word until a new device appears, and the program carries on without sound.

#include "avfoundation/AVError.h"

class AVAudioSession {
public:
    enum class Category {
        soloAmbient,  // the platform's default
        playback,     // sound is the point of the app: it plays whatever else is going on
    };
    enum class Mode { defaultMode };
    enum class CategoryOptions : unsigned { none = 0 };

    static AVAudioSession& sharedInstance();

    // Declared throwing like the platform's; no category the game uses can fail here.
    void setCategory(Category category, Mode mode = Mode::defaultMode,
                     CategoryOptions options = CategoryOptions::none);
    // Opens the backend's audio device when activating. Throws AVError (deviceUnavailable)
    // when there is none and the backend has not said so before; the session then stays
    // inactive. Deactivating leaves the device open.
    void setActive(bool active);

    Category category() const { return category_; }
    Mode mode() const { return mode_; }
    CategoryOptions categoryOptions() const { return options_; }
    bool isActive() const { return active_; }

private:
    AVAudioSession() = default;

    Category category_ = Category::soloAmbient;
    Mode mode_ = Mode::defaultMode;
    CategoryOptions options_ = CategoryOptions::none;
    bool active_ = false;
};

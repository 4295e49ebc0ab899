#include "services/SoundManager.h"

#include "avfoundation/AVAudioSession.h"
#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/UserDefaults.h"
#include "services/LocalSettings.h"
#include "services/SoundNames.h"

SoundManager& SoundManager::shared() {
    static SoundManager* instance = new SoundManager();
    return *instance;
}

void SoundManager::playSound(const std::string& name) {
    const bool beepChannel = name == SoundNames::beepTimer;

    // Read on every call, so the settings switch takes effect on the next sound; only a stored
    // flag counts, a number 1 or the text "true" does not.
    auto enabled = UserDefaults::standard().objectForKey(LocalSettingsKeys::isSoundEnable).asFlag();
    if (!enabled.value_or(false)) return;

    auto path = Bundle::main().path(name, "mp3");
    if (!path) return;

    std::shared_ptr<AVAudioPlayer> made;
    try {
        auto& session = AVAudioSession::sharedInstance();
        session.setCategory(AVAudioSession::Category::playback);
        session.setActive(true);
        made = std::make_shared<AVAudioPlayer>(*path, AVFileTypeMPEGLayer3);
    } catch (const AVError& error) {
        Console::print(error.localizedDescription());
        return;
    }

    // Replacing the channel's player releases the old one, which ends its sound.
    auto& channel = beepChannel ? playerBeeping : player;
    channel = std::move(made);
    channel->prepareToPlay();
    channel->play();
}

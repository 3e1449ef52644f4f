#include "menus/GameSettings.h"

#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Localization.h"

namespace sh {

void GameSettings::Awake() {
    SoundOn = PlayerPrefs::GetInt("SoundOn", 1) == 1;
    SetSoundOn(SoundOn);
    if (PlayerPrefs::GetInt("Language", -1) == -1) {
        // First start: follow the device.
        switch (Application::systemLanguage()) {
            case SystemLanguage::Chinese:
                SetLanguage(Language::Chinese);
                break;
            case SystemLanguage::Korean:
                SetLanguage(Language::Korean);
                break;
            default:
                SetLanguage(Language::English);
                break;
        }
    } else {
        currentLanguage = static_cast<Language>(PlayerPrefs::GetInt("Language", 1));
        SetLanguage(currentLanguage);
    }
}

void GameSettings::SetSoundOn(bool canWork) {
    SoundOn = canWork;
    PlayerPrefs::SetInt("SoundOn", canWork ? 1 : 0);
    Debug::Log(std::string("Sound = ") + (canWork ? "True" : "False"));
    AudioListener::volume = canWork ? 1.0f : 0.0f;
}

void GameSettings::SetLanguage(Language v) {
    currentLanguage = v;
    switch (v) {
        case Language::Chinese:
            Localization::SetLanguage("简体中文");
            break;
        case Language::Korean:
            Localization::SetLanguage("한국의");
            break;
        default:
            Localization::SetLanguage("english");
            break;
    }
    PlayerPrefs::SetInt("Language", static_cast<int>(v));
    Debug::Log(std::to_string(static_cast<int>(v)));
    Debug::Log("Language = " + LanguageName(v));
    if (!SwitchLanguage.empty()) SwitchLanguage.Invoke(v);
}

std::string GameSettings::LanguageName(Language v) {
    switch (v) {
        case Language::English:
            return "English";
        case Language::Chinese:
            return "Chinese";
        case Language::Korean:
            return "Korean";
    }
    // A stored value outside the enumeration is kept and shown as its number.
    return std::to_string(static_cast<int>(v));
}

void GameSettings::ResetStatics() {
    SoundOn = true;
    currentLanguage = Language::English;
    SwitchLanguage.Clear();
}

SH_REGISTER_STATICS(&GameSettings::ResetStatics);

}  // namespace sh

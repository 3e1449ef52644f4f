/*
 * Loads, applies and saves the sound and language settings. At creation the stored values are read
 * and passed through the same setters that later changes use, so loading also writes them back. A
 * language comes from the current key, then the older key, then the device, and is put into two
 * localization layers before listeners are told. The settings are static, so callers need no
 * instance.
 */
#include "menus/GameSettings.h"

#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Localization.h"

namespace sh {

void GameSettings::Awake() {
    // A missing key counts as on, and any stored value other than 1 as off: a stored 2 gives false
    // and is then saved back as 0.
    SoundOn = PlayerPrefs::GetInt("SoundOn", 1) == 1;
    SetSoundOn(SoundOn);
    Language saved = Language::English;
    if (SavedLanguage(saved)) {
        currentLanguage = saved;
        // Saving here also carries a language found under the old key over to the current one, so
        // the next start no longer needs the old key.
        SetLanguage(currentLanguage);
    } else {
        SetLanguage(DeviceLanguage());  // first start: follow the device, once
    }
}

bool GameSettings::SavedLanguage(Language& out) {
    // -1 stands for a missing key. Other numbers are taken without a range check: a stored 7 is
    // kept, its texts come out in English and LanguageName gives "7".
    if (PlayerPrefs::GetInt("Language", -1) != -1) {
        out = static_cast<Language>(PlayerPrefs::GetInt("Language", 1));
        return true;
    }
    if (!PlayerPrefs::HasKey(kOldLanguageKey)) return false;
    const std::string old = PlayerPrefs::GetString(kOldLanguageKey, "");
    if (LanguageOfCode(old, out)) return true;
    Debug::LogError(std::string("Saved ") + kOldLanguageKey + " \"" + old +
                    "\" is not one of the game's languages; following the device");
    return false;
}

GameSettings::Language GameSettings::DeviceLanguage() {
    switch (Application::systemLanguage()) {
        case SystemLanguage::Chinese:
            return Language::Chinese;
        case SystemLanguage::Korean:
            return Language::Korean;
        default:
            return Language::English;
    }
}

bool GameSettings::LanguageOfCode(std::string_view code, Language& out) {
    // Comparison is on the normalized code; an unknown one returns false and leaves out untouched.
    const std::string c = LocalizationManager::NormalizeCode(code);
    if (c == "en")
        out = Language::English;
    else if (c == "zh-CN")
        out = Language::Chinese;
    else if (c == "ko")
        out = Language::Korean;
    else
        return false;
    return true;
}

void GameSettings::ApplySavedLanguage() {
    // Reads the preferences rather than currentLanguage, which still holds its English default
    // until Awake has run.
    Language v = Language::English;
    if (!SavedLanguage(v)) v = DeviceLanguage();
    ApplyToLocalization(v);
}

void GameSettings::ApplyToLocalization(Language v) {
    // One layer is keyed by a language's name and the other by its code, so each case must set
    // both.
    switch (v) {
        case Language::Chinese:
            Localization::SetLanguage("简体中文");
            LocalizationManager::SetCurrentLanguageCode("zh-CN");
            break;
        case Language::Korean:
            Localization::SetLanguage("한국의");
            LocalizationManager::SetCurrentLanguageCode("ko");
            break;
        default:
            Localization::SetLanguage("english");
            LocalizationManager::SetCurrentLanguageCode("en");
            break;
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
    // Both layers, so texts from code never speak another language than the menus.
    ApplyToLocalization(v);
    PlayerPrefs::SetInt("Language", static_cast<int>(v));
    Debug::Log(std::to_string(static_cast<int>(v)));
    Debug::Log("Language = " + LanguageName(v));
    // Told last, so a listener that fetches texts or reads the setting already gets the new
    // language. This also runs during Awake for anyone subscribed by then.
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

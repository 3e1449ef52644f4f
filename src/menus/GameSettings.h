#pragma once
#include <string>
#include <string_view>
#include "platform/engine/Component.h"

#include "platform/engine/Event.h"

namespace sh {

// The player's two settings, sound and language: loaded and applied when created, saved on change.
class GameSettings : public Component {
  public:
    enum class Language { English = 0, Chinese = 1, Korean = 2 };
    using ChangeLanguage = Event<Language>;

    static inline bool SoundOn = true;
    static inline Language currentLanguage = Language::English;
    static inline ChangeLanguage SwitchLanguage;

    void Awake() override;

    static void SetSoundOn(bool canWork);
    static void SetLanguage(Language v);

    // "Language" is the one saved language; the localization package's own key of older
    // versions is still read when "Language" is missing, so those saves keep their language.
    static constexpr const char* kOldLanguageKey = "I18nLanguage";
    // The saved language (or, before any, the device's) put into both localization layers
    // without saving or telling anyone: for texts drawn before the settings are loaded.
    static void ApplySavedLanguage();
    // The language of a code the language selection hands over ("en", "zh-CN", "ko"...).
    static bool LanguageOfCode(std::string_view code, Language& out);
    // The device's language (the first start follows it), and a language put into both localization
    // layers without saving or telling anyone.
    static Language DeviceLanguage();
    static void ApplyToLocalization(Language v);

    static std::string LanguageName(Language v);  // enumeration name, or the number for other values
    static void ResetStatics();

  private:
    static bool SavedLanguage(Language& out);
};

}  // namespace sh

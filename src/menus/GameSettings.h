#pragma once
#include <string>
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

    static std::string LanguageName(Language v);  // enumeration name, or the number for other values
    static void ResetStatics();
};

}  // namespace sh

#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/Event.h"

namespace sh {

// The UI toolkit's own translations, by language name: "english", "简体中文" or "한국의", matching
// the English, Chinese and Korean columns of assets/i18n/terms.csv (Key,English,Chinese,Korean).
class Localization {
  public:
    static constexpr const char* kTermsFile = "i18n/terms.csv";

    // An unknown name is logged and the language stays as it is.
    static void SetLanguage(const std::string& name);
    static const std::string& language();
    // The key's text in the current language, else in English, else the key itself. The first
    // look-up loads the terms file when nothing was loaded.
    static std::string Get(std::string_view key);
    static bool Exists(std::string_view key);
    // Without a font for Chinese and Korean every text comes out in English (both translation
    // layers), while the chosen language stays what it is and is saved as it is.
    static void ShowOnlyEnglish(bool on);
    static bool onlyEnglish();
    // Goes up on every change of language or terms.
    static int version();

    // Replaces the terms. A missing or malformed file, or one without a Key column, logs an error
    // and leaves every key untranslated.
    static bool Load(const std::filesystem::path& csv);
    static bool LoadFromText(std::string_view text, std::string_view sourceName);

    // Raised after every change of language or terms.
    static inline Event<> onChange;

    static void Reset();
};

}  // namespace sh

#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace sh {

// The localization package that code asks for texts it puts into labels. Terms come from
// assets/i18n/terms.csv (Key,English,Chinese,Korean). The current language is set by code for the
// run; until one is set, it follows the system language. It is saved by the game's settings, which
// set it at every start, so there is one saved language. A term without a text in the current
// language falls back to English, then to the term itself.
class LocalizationManager {
  public:
    static constexpr const char* kTermsFile = "i18n/terms.csv";

    // "en", "zh-CN" or "ko" for any spelling of the game's three languages ("zh", "zh_CN.UTF-8",
    // "zh-Hans", "ko-KR", "English", "简体中文"...); empty for anything else.
    static std::string NormalizeCode(std::string_view code);

    // False (and a log line) for a language the game does not have; the current one is kept.
    static bool SetCurrentLanguageCode(std::string_view code);
    static std::string CurrentLanguageCode();
    static std::string CurrentLanguage();  // "English", "Chinese" or "Korean"

    static std::string GetTranslation(std::string_view term);
    // None of the game's languages is written right to left, so the RTL options change nothing.
    // applyParameters replaces "{[NAME]}" with the value set by SetParameterValue (itself translated
    // when allowLocalizedParameters and it is a term); overrideLanguage, when not empty, is a code
    // used instead of the current language for this one lookup.
    static std::string GetTranslation(std::string_view term, bool fixForRTL, int maxLineLengthForRTL,
                                      bool ignoreRTLnumbers, bool applyParameters,
                                      std::string_view overrideLanguage, bool allowLocalizedParameters);
    // True only when the term has a non-empty text in the language (no fallback).
    static bool HasTranslation(std::string_view term, std::string_view languageCode);

    static void SetParameterValue(std::string_view name, std::string_view value);

    // Replaces the terms with those of a file or a text. On a fault an error line is logged and what
    // could be read is kept (nothing, for a missing file or a wrong header).
    static bool LoadTerms(const std::filesystem::path& csvPath);
    static bool LoadTermsFromText(std::string_view csvText, std::string_view sourceName);
    static size_t TermCount();

    static void Reset();  // back to "not loaded, no language chosen" (each new App)
};

}  // namespace sh

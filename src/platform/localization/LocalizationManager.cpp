/*
 * Turns term keys into text in the current language. The first lookup loads the terms file through
 * ReadAssetFile and ReadCsv into a table held in one static State, beside the chosen language and
 * the named parameters. GetTranslation picks a language index, lets Lookup find the text with its
 * fallbacks, and optionally fills in parameters. Language codes from outside pass through
 * NormalizeCode, so the rest works with indexes alone. Reset empties the state, and the next use
 * loads and chooses again.
 */
#include "platform/localization/LocalizationManager.h"

#include <array>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"
#include "platform/localization/AssetPath.h"
#include "platform/localization/Csv.h"
#include "platform/ui/Localization.h"

namespace sh {

namespace {

constexpr int kLanguages = 3;
// The position in this array is the language index used everywhere here: kNames, the texts of each
// term, the column table and the numbers in SystemIndex must keep the same order. Index 0 must
// stay English, since Lookup falls back to it.
constexpr std::array<const char*, kLanguages> kCodes = {"en", "zh-CN", "ko"};
constexpr std::array<const char*, kLanguages> kNames = {"English", "Chinese", "Korean"};

struct State {
    // Texts by term key, one per language index; an empty string means that language has no
    // translation.
    std::unordered_map<std::string, std::array<std::string, kLanguages>> terms;
    // The transparent std::less<> lets ApplyParameters search by string_view without building a
    // string.
    std::map<std::string, std::string, std::less<>> parameters;
    // Set once a load was tried, even a failed one, so that a missing file is not read and
    // reported again at every lookup.
    bool loaded = false;
    std::optional<int> language;
};

State& S() {
    static State state;
    return state;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which the bytes of UTF-8 text can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// An unknown code normalizes to an empty string, which equals none of kCodes and so gives nullopt.
std::optional<int> IndexOf(std::string_view code) {
    std::string canonical = LocalizationManager::NormalizeCode(code);
    for (int i = 0; i < kLanguages; ++i) {
        if (canonical == kCodes[i]) return i;
    }
    return std::nullopt;
}

int SystemIndex() {
    switch (Application::systemLanguage()) {
        case SystemLanguage::Chinese:
            return 1;
        case SystemLanguage::Korean:
            return 2;
        default:
            return 0;
    }
}

// The system language is asked for once and then kept, so a later change of it goes unseen until
// Reset.
int CurrentIndex() {
    State& s = S();
    if (s.language) return *s.language;
    s.language = SystemIndex();
    return *s.language;
}

void EnsureLoaded() {
    State& s = S();
    if (s.loaded) return;
    LocalizationManager::LoadTerms(AssetPath(LocalizationManager::kTermsFile));
}

// Text of a term in one language, falling back to English, then to the term itself.
std::string Lookup(std::string_view term, int language) {
    EnsureLoaded();
    const State& s = S();
    auto it = s.terms.find(std::string(term));
    if (it == s.terms.end()) return std::string(term);
    if (!it->second[language].empty()) return it->second[language];
    if (!it->second[0].empty()) return it->second[0];
    return std::string(term);
}

// Replaces each {[name]} whose name is a known parameter. In "Go {[N]}!" from is 3 and end is 6,
// so the name is 1 character and 5 characters are replaced; with N set to "10" the search goes on
// at index 5, the "!". An unknown name is left in the text as written, and an unclosed "{[" ends
// the search.
std::string ApplyParameters(std::string text, int language, bool localized) {
    size_t from = 0;
    while ((from = text.find("{[", from)) != std::string::npos) {
        size_t end = text.find("]}", from + 2);
        if (end == std::string::npos) break;
        std::string_view name(text.data() + from + 2, end - from - 2);
        auto it = S().parameters.find(name);
        if (it == S().parameters.end()) {
            from = end + 2;
            continue;
        }
        // When localized, the value is itself tried as a term; one that is no term, such as a
        // number, comes back unchanged.
        std::string value = localized ? Lookup(it->second, language) : it->second;
        text.replace(from, end + 2 - from, value);
        // Going on after the inserted value means placeholders inside it are not expanded, so a
        // parameter that names itself cannot loop forever.
        from += value.size();
    }
    return text;
}

}  // namespace

SH_REGISTER_STATICS(&LocalizationManager::Reset);

// Reduces a locale string or language name to one of kCodes, or to an empty string when unknown.
// "zh_CN.UTF-8" is lowered, cut at the dot to "zh_cn", turned into "zh-cn", and its primary part
// "zh" gives "zh-CN".
std::string LocalizationManager::NormalizeCode(std::string_view code) {
    std::string c = Lower(code);
    if (auto dot = c.find('.'); dot != std::string::npos) c.resize(dot);  // "zh_CN.UTF-8"
    if (auto at = c.find('@'); at != std::string::npos) c.resize(at);
    for (char& ch : c) {
        if (ch == '_') ch = '-';
    }
    if (c == "english") return "en";
    // The native names are compared with the code as given, since only the ASCII names need
    // lower-casing.
    if (c == "chinese" || code == "简体中文" || code == "中文") return "zh-CN";
    if (c == "korean" || code == "한국의" || code == "한국어") return "ko";
    // Without a hyphen, find gives npos and the whole string is the primary part.
    std::string primary = c.substr(0, c.find('-'));
    if (primary == "en") return "en";
    if (primary == "zh") return "zh-CN";  // the game has Simplified Chinese only
    if (primary == "ko") return "ko";
    return "";
}

bool LocalizationManager::SetCurrentLanguageCode(std::string_view code) {
    auto index = IndexOf(code);
    if (!index) {
        Debug::LogError("Localization: no language \"" + std::string(code) + "\"; keeping " +
                        kCodes[CurrentIndex()]);
        return false;
    }
    S().language = *index;
    return true;
}

std::string LocalizationManager::CurrentLanguageCode() {
    return kCodes[CurrentIndex()];
}

std::string LocalizationManager::CurrentLanguage() {
    return kNames[CurrentIndex()];
}

std::string LocalizationManager::GetTranslation(std::string_view term) {
    // Parameters are not applied here, so any {[name]} stays in the returned text.
    return GetTranslation(term, true, 0, true, false, {}, true);
}

std::string LocalizationManager::GetTranslation(std::string_view term, bool /*fixForRTL*/,
                                                int /*maxLineLengthForRTL*/, bool /*ignoreRTLnumbers*/,
                                                bool applyParameters, std::string_view overrideLanguage,
                                                bool allowLocalizedParameters) {
    int language = CurrentIndex();
    if (!overrideLanguage.empty()) {
        // An unknown override is ignored without a log line, and the current language stays in
        // use.
        if (auto index = IndexOf(overrideLanguage)) language = *index;
    }
    // This comes after the override so that it wins over it. The stored language does not change,
    // so CurrentLanguageCode may name another language than the text shown.
    if (Localization::onlyEnglish()) language = 0;  // no font for the others
    std::string text = Lookup(term, language);
    if (applyParameters) text = ApplyParameters(std::move(text), language, allowLocalizedParameters);
    return text;
}

// Looks at the one language only: the English fallback that GetTranslation uses does not count as
// a translation.
bool LocalizationManager::HasTranslation(std::string_view term, std::string_view languageCode) {
    auto index = IndexOf(languageCode);
    if (!index) return false;
    EnsureLoaded();
    auto it = S().terms.find(std::string(term));
    return it != S().terms.end() && !it->second[*index].empty();
}

void LocalizationManager::SetParameterValue(std::string_view name, std::string_view value) {
    S().parameters[std::string(name)] = std::string(value);
}

bool LocalizationManager::LoadTerms(const std::filesystem::path& csvPath) {
    std::string text, why;
    if (!ReadAssetFile(csvPath, text, why)) {
        // Terms of an earlier load are dropped too, so after a failed read each lookup returns the
        // term itself.
        S().terms.clear();
        S().loaded = true;
        Debug::LogError("Localization: cannot read " + csvPath.string() + " (" + why +
                        "); terms stay untranslated");
        return false;
    }
    return LoadTermsFromText(text, csvPath.string());
}

// Replaces the whole table rather than adding to it. False does not mean that nothing was loaded:
// with some malformed lines the good ones are still in use, while a bad header leaves the table
// empty.
bool LocalizationManager::LoadTermsFromText(std::string_view csvText, std::string_view sourceName) {
    State& s = S();
    s.terms.clear();
    s.loaded = true;
    const std::string source(sourceName);

    std::string error;
    std::vector<CsvRow> rows = ReadCsv(csvText, &error);
    bool ok = error.empty();
    if (!ok) Debug::LogError("Localization: " + source + ": " + error + "; those lines are left out");

    // Columns are found by their header, so a file may order or extend them.
    std::array<int, kLanguages> column{-1, -1, -1};
    if (!rows.empty() && !rows[0].empty() && rows[0][0] == "Key") {
        for (size_t c = 1; c < rows[0].size(); ++c) {
            for (int l = 0; l < kLanguages; ++l) {
                // Either the name or the code is accepted, matched exactly; if two columns match
                // one language, the later one is used.
                if (rows[0][c] == kNames[l] || rows[0][c] == kCodes[l]) column[l] = static_cast<int>(c);
            }
        }
    }
    // Only the English column is required, as the fallback; a missing Chinese or Korean one stays
    // at -1 and its texts stay empty.
    if (column[0] < 0) {
        Debug::LogError(
            "Localization: " + source +
            " does not start with the header Key,English,Chinese,Korean; terms stay untranslated");
        return false;
    }

    for (size_t r = 1; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        if (row.empty() || row[0].empty()) continue;
        std::array<std::string, kLanguages> texts;
        for (int l = 0; l < kLanguages; ++l) {
            // A row shorter than the header is accepted; its missing texts stay empty and fall
            // back in Lookup.
            if (column[l] >= 0 && static_cast<size_t>(column[l]) < row.size()) texts[l] = row[column[l]];
        }
        // emplace does not overwrite an existing key, which is what keeps the first of two equal
        // terms.
        if (!s.terms.emplace(row[0], texts).second) {
            Debug::LogWarning("Localization: " + source + ": term \"" + row[0] +
                              "\" appears twice; the first is kept");
        }
    }
    return ok;
}

// Counting loads the terms file if nothing has been loaded yet.
size_t LocalizationManager::TermCount() {
    EnsureLoaded();
    return S().terms.size();
}

void LocalizationManager::Reset() {
    State& s = S();
    s.terms.clear();
    s.parameters.clear();
    s.loaded = false;
    s.language.reset();
}

}  // namespace sh

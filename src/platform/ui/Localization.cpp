/*
 * Looks up UI texts by key in the column of the chosen language and falls back to English, then to
 * the key itself. All of it works on one static State, which the first look-up fills from the
 * terms file unless a load was already tried. Changes of language, of the English-only switch and
 * of the terms end in Changed, so listeners and version readers learn of them the same way.
 */
#include "platform/ui/Localization.h"

#include <array>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"
#include "platform/localization/AssetPath.h"
#include "platform/localization/Csv.h"

namespace sh {
namespace {

constexpr size_t kLanguages = 3;
// Language names and the terms-file columns they read, in the same order.
constexpr std::array<std::string_view, kLanguages> kNames = {"english", "简体中文", "한국의"};
// The index ties a name to its column and to its slot in a term's texts. English must stay at 0,
// because Get falls back to slot 0.
constexpr std::array<std::string_view, kLanguages> kColumns = {"English", "Chinese", "Korean"};

struct State {
    std::string language = "english";
    size_t column = 0;
    // std::less<> lets find and count take a string_view without building a string.
    std::map<std::string, std::array<std::string, kLanguages>, std::less<>> terms;
    bool loadTried = false;
    bool onlyEnglish = false;
    int version = 0;
};
State& S() {
    static State s;
    return s;
}

void Changed() {
    // Raised before the listeners run, so they already read the new number.
    ++S().version;
    Localization::onChange.Invoke();
}

void EnsureLoaded() {
    if (!S().loadTried) Localization::Load(AssetPath(Localization::kTermsFile));
}

}  // namespace

void Localization::SetLanguage(const std::string& name) {
    State& s = S();
    for (size_t i = 0; i < kLanguages; ++i) {
        if (kNames[i] != name) continue;
        // Choosing the current language again raises no event.
        if (s.language == name) return;
        s.language = name;
        s.column = i;
        Changed();
        return;
    }
    Debug::LogError("Localization: unknown language \"" + name + "\", staying with " + s.language);
}

void Localization::ShowOnlyEnglish(bool on) {
    if (S().onlyEnglish == on) return;
    S().onlyEnglish = on;
    Changed();
}

bool Localization::onlyEnglish() {
    return S().onlyEnglish;
}

const std::string& Localization::language() {
    return S().language;
}

std::string Localization::Get(std::string_view key) {
    EnsureLoaded();
    const State& s = S();
    auto it = s.terms.find(key);
    if (it == s.terms.end()) return std::string(key);
    // English-only overrides the column just for the look-up. With Chinese chosen, a row
    // "start,Start,," has an empty slot 1 and gives "Start".
    const size_t column = s.onlyEnglish ? 0 : s.column;
    if (!it->second[column].empty()) return it->second[column];
    if (!it->second[0].empty()) return it->second[0];
    return std::string(key);
}

bool Localization::Exists(std::string_view key) {
    EnsureLoaded();
    return S().terms.count(key) > 0;
}

int Localization::version() {
    return S().version;
}

bool Localization::Load(const std::filesystem::path& csv) {
    // Set before reading, so a failed load is not repeated, and logged, at every look-up.
    S().loadTried = true;
    std::string text, why;
    if (!ReadAssetFile(csv, text, why)) {
        Debug::LogError("Localization: cannot read " + csv.string() + " (" + why +
                        "); texts stay untranslated");
        S().terms.clear();
        Changed();
        return false;
    }
    return LoadFromText(text, csv.string());
}

bool Localization::LoadFromText(std::string_view text, std::string_view sourceName) {
    State& s = S();
    s.loadTried = true;
    // The old terms go first: a load replaces them and never merges.
    s.terms.clear();
    const std::string source(sourceName);
    auto fail = [&](const std::string& why) {
        Debug::LogError("Localization: " + source + ": " + why + "; texts stay untranslated");
        s.terms.clear();
        Changed();
        return false;
    };

    std::string error;
    const std::vector<CsvRow> rows = ReadCsv(text, &error);
    // A bad line is left out alone; the rest still translates.
    if (!error.empty())
        Debug::LogError("Localization: " + source + ": " + error + "; those lines are left out");
    if (rows.empty()) return fail("empty file");

    const CsvRow& header = rows.front();
    int keyColumn = -1;
    std::array<int, kLanguages> columns;
    // -1 marks a language without a column; its texts stay empty and fall back to English.
    columns.fill(-1);
    for (size_t c = 0; c < header.size(); ++c) {
        if (header[c] == "Key") keyColumn = static_cast<int>(c);
        for (size_t l = 0; l < kLanguages; ++l) {
            if (header[c] == kColumns[l]) columns[l] = static_cast<int>(c);
        }
    }
    if (keyColumn < 0) return fail("no Key column");

    for (size_t r = 1; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        // Rows too short to reach the key, or with an empty one, are skipped without a message.
        if (static_cast<size_t>(keyColumn) >= row.size() || row[static_cast<size_t>(keyColumn)].empty())
            continue;
        std::array<std::string, kLanguages> texts;
        for (size_t l = 0; l < kLanguages; ++l) {
            if (columns[l] >= 0 && static_cast<size_t>(columns[l]) < row.size()) {
                texts[l] = row[static_cast<size_t>(columns[l])];
            }
        }
        // When a key is repeated, the last row wins.
        s.terms.insert_or_assign(row[static_cast<size_t>(keyColumn)], std::move(texts));
    }
    Changed();
    // False here can still mean that the good rows were loaded and only bad lines left out.
    return error.empty();
}

void Localization::Reset() {
    // Also clears loadTried, so the next look-up loads the file again. Listeners are dropped
    // without being told.
    S() = State{};
    onChange.Clear();
}

SH_REGISTER_STATICS(&Localization::Reset);

}  // namespace sh

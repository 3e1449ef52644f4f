/*
 * Reads one JSON file of settings at construction and answers typed lookups from it, with the
 * caller's fallback standing in for what is missing or malformed. The constructor replaces the
 * empty root object only after its last check, so a failed load leaves lookups finding nothing.
 * The typed getters share a path: walk the dotted key, test the JSON type, then test the value. A
 * missing key falls back silently, while a present but unusable value is also logged.
 */
#include "platform/config/DeploymentSettings.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <system_error>

#include "platform/engine/Debug.h"
#include "platform/localization/AssetPath.h"

namespace sh {
namespace {

// 1048576 bytes; a file of exactly that size still passes, since the check refuses only larger
// ones.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

// The app's own option wins over the environment variable, which wins over the shipped asset.
std::filesystem::path ChosenFile(const App* app) {
    if (app && !app->options().deploymentFile.empty()) return app->options().deploymentFile;
    return DeploymentSettings::DefaultFile();
}

}  // namespace

DeploymentSettings::DeploymentSettings(App& app) : DeploymentSettings(ChosenFile(&app)) {}

DeploymentSettings::DeploymentSettings(std::filesystem::path file) : file_(std::move(file)) {
    const std::string where = "deployment settings " + file_.string();
    std::error_code ec;
    const auto status = std::filesystem::status(file_, ec);
    if (ec || !std::filesystem::exists(status)) {
        Debug::Log(where + ": not found; the built-in settings are used");
        return;
    }
    if (!std::filesystem::is_regular_file(status)) {
        Debug::LogError(where + ": not a regular file; the built-in settings are used");
        return;
    }
    const auto size = std::filesystem::file_size(file_, ec);
    if (ec || size > kMaxFileBytes) {
        Debug::LogError(where + ": larger than 1 MiB or unreadable; the built-in settings are used");
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read the buffer directly and leave the stream's flags alone, so what shows
    // here is a failed open: failbit set without eofbit.
    if (!in.good() && !in.eof()) {
        Debug::LogError(where + ": cannot be read; the built-in settings are used");
        return;
    }
    // With exceptions off, bad JSON (an empty file too) comes back as a discarded value, tested
    // next.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Debug::LogError(where + ": not a JSON object; the built-in settings are used");
        return;
    }
    root_ = std::move(parsed);
    loaded_ = true;
}

// Without an App, the shared instance has an empty path, finds no file and so yields fallbacks. An
// App's instance dies with it, so don't keep the reference beyond the App.
DeploymentSettings& DeploymentSettings::Current() {
    if (App::HasCurrent()) return App::Current().Get<DeploymentSettings>();
    static DeploymentSettings builtIn{std::filesystem::path()};
    return builtIn;
}

std::filesystem::path DeploymentSettings::DefaultFile() {
    if (const char* env = std::getenv("SAFEHANDS_DEPLOYMENT"); env && *env) return env;
    return AssetPath("config/deployment.json");
}

// For "ads.sdkKey" the first pass takes "ads" (dot at 3) and sets start to 4; the second finds no
// dot and returns the node of "sdkKey". The pointer leads into root_, so it is valid only while
// this object lives.
const nlohmann::json* DeploymentSettings::Find(std::string_view key) const {
    const nlohmann::json* node = &root_;
    std::size_t start = 0;
    while (start <= key.size()) {
        const std::size_t dot = key.find('.', start);
        const std::string part(key.substr(start, dot == std::string_view::npos ? key.npos : dot - start));
        if (!node->is_object()) {
            if (start == 0) return nullptr;  // no file read: the built-in settings
            // A section of the wrong type ("ads": 5) hides every key below it: said once per section.
            Reject(key.substr(0, start - 1), "is not a section (a JSON object)");
            return nullptr;
        }
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (dot == std::string_view::npos) return node;
        start = dot + 1;
    }
    return nullptr;
}

// One line per key and file, however often the key is read.
void DeploymentSettings::Reject(std::string_view key, std::string_view why) const {
    // Shared by all instances, hence the file's path in the remembered text: the same key in
    // another file is still reported.
    static std::mutex mutex;
    static std::set<std::string> said;
    std::lock_guard lock(mutex);
    if (!said.insert(file_.string() + "#" + std::string(key)).second) return;
    Debug::LogError("deployment settings " + file_.string() + ": \"" + std::string(key) + "\" " +
                    std::string(why) + "; the built-in value is used");
}

// A JSON null counts as present, so it is rejected and logged. The fallback itself is never passed
// to `valid`.
std::string DeploymentSettings::String(std::string_view key, std::string_view fallback, const Check& valid) const {
    const nlohmann::json* node = Find(key);
    if (!node) return std::string(fallback);
    if (!node->is_string()) {
        Reject(key, "is not a text");
        return std::string(fallback);
    }
    const std::string& text = node->get_ref<const std::string&>();
    if (valid && !valid(text)) {
        Reject(key, "has the wrong form");
        return std::string(fallback);
    }
    return text;
}

// Both bounds are inclusive and integers count as numbers, but a quoted "5" does not. The fallback
// is returned as given, even outside the range.
double DeploymentSettings::Number(std::string_view key, double fallback, double min, double max) const {
    const nlohmann::json* node = Find(key);
    if (!node) return fallback;
    if (!node->is_number()) {
        Reject(key, "is not a number");
        return fallback;
    }
    const double value = node->get<double>();
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(value >= min && value <= max)) {
        Reject(key, "is out of range");
        return fallback;
    }
    return value;
}

bool DeploymentSettings::Bool(std::string_view key, bool fallback) const {
    const nlohmann::json* node = Find(key);
    if (!node) return fallback;
    if (!node->is_boolean()) {
        Reject(key, "is not true or false");
        return fallback;
    }
    return node->get<bool>();
}

bool DeploymentSettings::IsWebAddress(std::string_view text) {
    std::string_view rest;
    if (text.substr(0, 7) == "http://") {
        rest = text.substr(7);
    } else if (text.substr(0, 8) == "https://") {
        rest = text.substr(8);
    } else {
        return false;
    }
    const std::size_t hostEnd = rest.find_first_of("/?#");
    const std::string_view host = rest.substr(0, hostEnd);
    if (host.empty()) return false;
    for (char c : text) {
        // The cast keeps UTF-8 bytes from 0x80 up from turning negative where char is signed,
        // which would refuse them as control characters.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace sh

/*
 * Answers the game's questions about its surroundings (platform, language, folders, links) from
 * the current App when there is one, and otherwise from environment variables or fixed defaults.
 * Folder look-ups prefer an absolute XDG variable and fall back to a path under HomeFolder.
 * OpenURL passes a link through IsOpenableURL, records it, then hands it to urlOpener unless the
 * app is headless. The quit flag and the recorded links share one state object, which ResetState
 * replaces.
 */
#include "platform/engine/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/config/DeploymentSettings.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"

namespace sh {
namespace {
struct AppState {
    bool quit = false;
    std::vector<std::string> opened;
};
AppState& state() {
    static AppState s;
    return s;
}

// Tries the PATH folders in order until one holds an executable xdg-open. A PATH of
// "/usr/bin::/bin" is cut into "/usr/bin", "" and "/bin"; the empty entry is skipped, as it would
// otherwise test "/xdg-open" in the root folder.
bool XdgOpenAvailable() {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string all(path);
    size_t start = 0;
    // Equality still enters the loop, for a trailing colon: substr accepts a start equal to the
    // length, and that pass moves start one beyond it, which ends the loop.
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::string dir = all.substr(start, end - start);
        if (!dir.empty() && access((dir + "/xdg-open").c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}
}  // namespace

void Application::Quit() {
    state().quit = true;
}
bool Application::quitRequested() {
    return state().quit;
}
std::string Application::version() {
    return SAFEHANDS_VERSION;
}

RuntimePlatform Application::platform() {
    return App::HasCurrent() ? App::Current().options().platform : RuntimePlatform::LinuxPlayer;
}

bool Application::IsTouchPlatform() {
    RuntimePlatform p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

SystemLanguage Application::LanguageFromCode(const std::string& code) {
    std::string c;
    for (char ch : code) {
        // Region and encoding play no part: "zh_CN.UTF-8" is cut to "zh", and "C.UTF-8" to "c",
        // which counts as English below.
        if (ch == '_' || ch == '-' || ch == '.' || ch == '@') break;
        c.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    }
    if (c == "zh" || c == "chinese") return SystemLanguage::Chinese;
    if (c == "ko" || c == "korean") return SystemLanguage::Korean;
    if (c == "en" || c == "english" || c == "c" || c == "posix" || c.empty()) return SystemLanguage::English;
    if (c == "de" || c == "german") return SystemLanguage::German;
    if (c == "fr") return SystemLanguage::French;
    if (c == "es") return SystemLanguage::Spanish;
    if (c == "ja") return SystemLanguage::Japanese;
    return SystemLanguage::Other;
}

SystemLanguage Application::systemLanguage() {
    if (App::HasCurrent() && !App::Current().options().language.empty()) {
        return LanguageFromCode(App::Current().options().language);
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first variable that is set and not empty decides, even when its language is not a
        // known one: LC_ALL=it gives Other although LANG=de would give German.
        if (v && *v) return LanguageFromCode(v);
    }
    return SystemLanguage::English;
}

std::filesystem::path Application::DefaultDataDir() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "safehands";
    const std::filesystem::path home = HomeFolder();
    return home.empty() ? home : home / ".local" / "share" / "safehands";  // empty: nowhere to keep data
}

std::filesystem::path Application::HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // Never a shared folder such as /tmp, which another user could own: the password database's
    // home for this user, or none.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // ERANGE means the entry did not fit. From 16384 bytes, six doublings reach 1 MiB, where one
    // last call is made before giving up with found still null.
    while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    if (!found || !found->pw_dir || found->pw_dir[0] != '/') return {};
    // pw_dir points into buffer, so the path has to be built here, before buffer is freed.
    return found->pw_dir;
}

namespace {

std::filesystem::path XdgDir(const char* variable, const char* underHome) {
    // A relative value is invalid and ignored, as the XDG base directory rules say.
    if (const char* xdg = std::getenv(variable); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "safehands";
    const std::filesystem::path home = Application::HomeFolder();
    return home.empty() ? home : home / underHome / "safehands";
}

}  // namespace

std::filesystem::path Application::DefaultCacheDir() {
    return XdgDir("XDG_CACHE_HOME", ".cache");
}

std::filesystem::path Application::DefaultStateDir() {
    return XdgDir("XDG_STATE_HOME", ".local/state");
}

std::filesystem::path Application::persistentDataPath() {
    return App::HasCurrent() ? App::Current().dataDir() : DefaultDataDir();
}

bool Application::IsOpenableURL(std::string_view url) {
    if (DeploymentSettings::IsWebAddress(url)) return true;
    // The desktop's software centre takes the store pages: appstream://<component id>[?query].
    constexpr std::string_view store = "appstream://";
    if (url.substr(0, store.size()) != store || url.size() == store.size()) return false;
    for (char c : url) {
        // The cast keeps bytes of 0x80 and above from comparing as negative, so UTF-8 text passes
        // while spaces and control characters are refused.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool Application::isBatchMode() {
    return !App::HasCurrent() || App::Current().options().headless;
}

bool Application::OpenURL(const std::string& url) {
    // A link from a settings file or a server must not start whatever program claims its scheme.
    if (!IsOpenableURL(url)) {
        Debug::LogError("Refused to open \"" + url + "\": only http, https and appstream links are opened");
        return false;
    }
    // Recorded before the launch is tried, so openedURLs also lists links that then fail to open.
    state().opened.push_back(url);
    Debug::Log("Open URL: " + url);
    if (!App::HasCurrent() || App::Current().options().headless) return true;
    // SDL reports success even without a browser opener, so look for one first.
    if (!XdgOpenAvailable()) {
        Debug::LogError("Cannot open " + url + ": xdg-open is not installed");
        return false;
    }
    // Stays the logged reason when urlOpener is null, since the call is then skipped; an opener
    // that fails can replace it.
    std::string error = "this binary cannot open links";
    if (!urlOpener || !urlOpener(url, error)) {
        Debug::LogError("Cannot open " + url + ": " + error);
        return false;
    }
    return true;
}

bool Application::isSimulation() {
    return App::HasCurrent() && App::Current().options().simulation;
}

const std::vector<std::string>& Application::openedURLs() {
    return state().opened;
}

void Application::ResetState() {
    // Assigns over the same object, so a reference from openedURLs stays valid but now sees an
    // empty list. urlOpener is left as it was.
    state() = AppState{};
    targetFrameRate = -1;
}

SH_REGISTER_STATICS(&Application::ResetState);

}  // namespace sh

#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sh {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsPlayer, OSXPlayer };

enum class SystemLanguage { English, Chinese, Korean, German, French, Spanish, Japanese, Other };

// The running application as the game sees it.
class Application {
  public:
    // The game's id on the desktop: its AppStream component, desktop file, icon name and window
    // class, so a software centre, a launcher and a running window all find each other.
    static constexpr const char* kAppId = "io.github.safehands.SafeHands";

    static void Quit();
    static bool quitRequested();
    static std::string version();  // the project's version
    static RuntimePlatform platform();
    static bool IsTouchPlatform();  // iOS or Android
    static bool isBatchMode();      // headless: nothing is ever drawn or heard
    static bool isSimulation();     // the running App is a simulation (AppOptions::simulation)
    static SystemLanguage systemLanguage();
    static std::filesystem::path persistentDataPath();
    static inline int targetFrameRate = -1;

    // Opens a link in the system browser (in a window) and records it; headless apps only record.
    // Only http, https and appstream links are opened; any other is refused with a log line.
    static bool OpenURL(const std::string& url);
    static bool IsOpenableURL(std::string_view url);
    static const std::vector<std::string>& openedURLs();
    // Hands a link to the desktop; set by the window's libraries (false with a reason when it fails).
    static inline bool (*urlOpener)(const std::string& url, std::string& error) = nullptr;

    // Parses a language code or locale ("ko", "zh_CN.UTF-8", "de-DE") into a language.
    static SystemLanguage LanguageFromCode(const std::string& code);
    // The default data folder: $XDG_DATA_HOME/safehands or ~/.local/share/safehands.
    static std::filesystem::path DefaultDataDir();  // empty when there is no folder to use
    // Where the default data folder's cache (downloaded pictures) and state (the log) go:
    // $XDG_CACHE_HOME/safehands or ~/.cache/safehands, $XDG_STATE_HOME/safehands or
    // ~/.local/state/safehands; empty without a home (then they stay in the data folder).
    static std::filesystem::path DefaultCacheDir();
    static std::filesystem::path DefaultStateDir();
    // $HOME, or the password database's home for this user when HOME is not set; empty without one.
    static std::filesystem::path HomeFolder();

    static void ResetState();
};

}  // namespace sh

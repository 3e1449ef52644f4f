// `safehands` / `safehands play`: the game in a real window.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "app/Commands.h"
#include "app/Flow.h"
#include "app/StoreFlow.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/localization/AssetPath.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/prefs/DataFolderLock.h"
#include "platform/render/GUI.h"
#include "platform/render/TextRasterizer.h"
#include "platform/sdk/LocalNotifications.h"
#include "platform/ui/Localization.h"
#include "platform/window/Window.h"
#include "scenes/AppIcon.h"
#include "scenes/LogoScene.h"
#include "scenes/Sounds.h"
#include "startup/CheatMaster.h"

namespace sh {
namespace {

constexpr int kMinWindowSide = 64, kMaxWindowSide = 16384;  // as WindowOptions::ParseSize

// What the flags ask for beyond the window itself, whose size and mode WindowOptions reads from
// the same arguments. An empty quitAfter means play until the player quits, while 0 is a valid
// time.
struct PlayOptions {
    std::filesystem::path screenshot;
    std::optional<double> quitAfter;
    std::optional<GameMode> autostart;
    bool autostartStore = false;
    bool touch = false;
    bool verbose = false;
};

// Checks the arguments without starting anything; a returned value is the exit status for bad
// usage, with the message already printed.
std::optional<int> ParsePlayFlags(const std::vector<std::string>& args, PlayOptions& o) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--screenshot") {
            if (!hasValue || args[i + 1].empty()) return UsageError("--screenshot needs a file name");
            o.screenshot = args[++i];
        } else if (a == "--quit-after") {
            // A missing value and text that is no number both come out empty, so one test covers
            // them. The index moves only after the value has been accepted.
            auto s = hasValue ? ParseFloat(args[i + 1]) : std::nullopt;
            if (!s || *s < 0.0f) return UsageError("--quit-after needs a number of seconds");
            o.quitAfter = *s;
            ++i;
        } else if (a == "--autostart") {
            // A missing value becomes empty text, which matches none of the names and ends in the
            // usage error below.
            std::string v = hasValue ? args[++i] : "";
            if (v == "arcade")
                o.autostart = GameMode::Arcade;
            else if (v == "endless")
                o.autostart = GameMode::Endless;
            else if (v == "store")
                o.autostartStore = true;
            else
                return UsageError("--autostart must be arcade, endless or store");
        } else if (a == "--touch") {
            o.touch = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--fullscreen" || a == "--no-vsync" || a == "--vsync") {
            // WindowOptions takes these.
        } else if (a == "--size" || a.rfind("--size=", 0) == 0) {
            // Checked here so a bad size is a usage error; WindowOptions takes the good ones.
            const std::string v = a == "--size" ? (hasValue ? args[++i] : "") : a.substr(7);
            // Both limits are allowed: "64x720" passes and "32x720" does not. The parsed numbers
            // are dropped, as this is only a check.
            if (!ParseSize(v, kMinWindowSide, kMaxWindowSide)) {
                return UsageError("--size wants WIDTHxHEIGHT, each from " + std::to_string(kMinWindowSide) +
                                  " to " + std::to_string(kMaxWindowSide) +
                                  " pixels (such as 1280x720), not '" + v + "'");
            }
        } else {
            return UsageError("unknown flag '" + a + "'");
        }
    }
    // Tested after the loop so the two flags may come in either order. The picture is taken when
    // the quitting time is reached, so without that time there would be no moment for it.
    if (!o.screenshot.empty() && !o.quitAfter) return UsageError("--screenshot goes with --quit-after S");
    return std::nullopt;
}

std::string DataMissingMessage() {
    std::string where;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    for (const auto& dir : DataDirCandidates(ec ? std::filesystem::path() : self.parent_path())) {
        where += (where.empty() ? "" : ", ") + dir.string();
    }
    return "the game's data is missing (looked in " + where +
           "); reinstall the game, or point SAFEHANDS_ASSETS at its data folder";
}

// Without its data the game would show raw keys for every text: it says why on screen instead,
// until the window is closed (or --quit-after), and then exits 1.
class DataMissingNotice : public Component {
  public:
    std::string text;
    void OnGUI() override {
        GUI::color = Color(1.0f, 0.85f, 0.3f, 1.0f);
        GUI::fontSize = 22;
        const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
        GUI::Label(Rect(w * 0.05f, h * 0.4f, w * 0.9f, 30.0f),
                   "Safe Hands cannot start: its data is missing.");
        GUI::fontSize = 16;
        GUI::Label(Rect(w * 0.05f, h * 0.4f + 40.0f, w * 0.9f, 24.0f), text);
    }
};

int ShowDataMissing(App& app, Window& window, const PlayOptions& o, const std::string& message) {
    World& world = app.world();
    world.BeginBuild();
    world.CreateObject("DataMissing").AddComponent<DataMissingNotice>().text = message;
    world.EndBuild();
    bool shotTaken = false;
    while (!Application::quitRequested()) {
        app.Frame();
        if (o.quitAfter && Time::realtimeSinceStartup >= *o.quitAfter) {
            if (o.screenshot.empty() || shotTaken) break;
            window.SaveScreenshot(o.screenshot);
            shotTaken = true;
        }
    }
    return 1;
}

bool ShowsChineseOrKorean() {
    return Localization::language() != "english" || LocalizationManager::CurrentLanguageCode() != "en";
}

}  // namespace

int RunPlay(const GlobalOptions& global, std::vector<std::string> args) {
    PlayOptions o;
    if (auto status = ParsePlayFlags(args, o)) return *status;
    WindowOptions windowOptions = WindowOptions::FromArgs(args);
    windowOptions.windowClass = Application::kAppId;
    const bool dataFound = !FindDataDir().empty();

    const auto started = std::chrono::steady_clock::now();
    std::filesystem::path dataDir = global.dataDir;
    if (auto status = PrepareDataFolder(dataDir)) return *status;
    // Two games on one folder would each save their own coins over the other's.
    DataFolderLock lock(dataDir);
    if (lock.heldElsewhere()) {
        std::fprintf(stderr, "safehands: a game is already running on %s; close it first\n", dataDir.c_str());
        return 1;
    }
    AppOptions appOptions;
    appOptions.dataDir = dataDir;
    appOptions.language = global.language;
    appOptions.seed = global.seed;
    appOptions.headless = false;
    appOptions.width = windowOptions.width;
    appOptions.height = windowOptions.height;
    appOptions.consoleLog = o.verbose;
    if (o.touch) appOptions.platform = RuntimePlatform::Android;
    App app(appOptions);
    app.UseRealClock(true);
    LocalNotifications::deliverToSession = true;  // the player's own game sets real reminders
    CheatMaster::enabled = global.developer;

    Window& window = app.Get<Window>();
    std::string error;
    if (!window.Open(windowOptions, error)) {
        if (window.failure() == Window::Failure::NoOpenGL) {
            std::fprintf(stderr,
                         "safehands: the display is there, but OpenGL 3.3 is not: %s\n"
                         "Install the OpenGL driver (on Debian: apt install libgl1 libegl1 "
                         "libgl1-mesa-dri).\n",
                         error.c_str());
        } else {
            std::fprintf(
                stderr,
                "safehands: cannot open a window: %s\n"
                "To play a round without a display, run `safehands simulate` (see `safehands --help`).\n",
                error.c_str());
        }
        return 1;
    }
    window.SetIcon(icons::AppIcon(64), 64);
    app.Get<AudioMixer>();  // the sound device opens while the first scene is made
    if (!dataFound) {
        const std::string message = DataMissingMessage();
        std::fprintf(stderr, "safehands: %s\n", message.c_str());
        return ShowDataMissing(app, window, o, message);
    }
    // Chinese and Korean need their own font: without it, English rather than empty boxes.
    std::error_code fontError;
    const std::filesystem::path cjkFont = TextRasterizer::CjkFontPath();
    const bool cjkDrawable = std::filesystem::is_regular_file(cjkFont, fontError);
    if (!cjkDrawable) Localization::ShowOnlyEnglish(true);
    // Make the sounds while the first scene starts, the logo's first; each clip is made once whoever
    // asks first. A quit stops it between clips: the ones not made are never needed.
    std::atomic<bool> quitting{false};
    std::thread warmSounds([&quitting] {
        SoundBank::Logo()->samples();
        for (const AudioClipRef& clip : SoundBank::All()) {
            if (quitting.load(std::memory_order_relaxed)) break;
            clip->samples();
        }
    });

    // Straight into a round or the store, the game still sets itself up as the logo scene would.
    OpenFirstScene(app.world(), !o.autostart && !o.autostartStore);
    app.Frame();
    Debug::Log(
        "First frame drawn after " +
        std::to_string(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count()) +
        " ms");
    if (!cjkDrawable && ShowsChineseOrKorean()) {
        std::fprintf(stderr,
                     "safehands: no font for Chinese and Korean (%s is missing), so the game is in English; "
                     "install the %s package for them\n",
                     cjkFont.c_str(), TextRasterizer::kCjkFontPackage);
    }
    if (o.autostart) PressModeButton(app, *o.autostart);
    if (o.autostartStore) PressStoreButton(app);
    bool shotTaken = false;
    while (!Application::quitRequested()) {
        if (o.quitAfter && Time::realtimeSinceStartup >= *o.quitAfter) {
            if (o.screenshot.empty() || shotTaken) break;
            window.SaveScreenshot(o.screenshot);
            shotTaken = true;
        }
        app.Frame();
    }
    // What is saved closes as ever; the process then ends without waiting for the sound device, the
    // window or a clip still being made, which the system frees.
    quitting = true;
    warmSounds.detach();
    app.EndProcess(0);
}

}  // namespace sh

#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/World.h"

namespace sh {

class App;

// A part of the platform that takes part in the frame (physics, tweens, audio, rendering...).
// Created on first use through App::Get<T>(); T must be constructible from App&.
class Subsystem {
  public:
    virtual ~Subsystem() = default;
    // The defaults do nothing and note it, so the frame stops calling phases a subsystem leaves alone.
    virtual void BeginFrame() { idle_ |= kBeginFrame; }
    virtual void FixedStep(float dt) { idle_ |= kFixedStep; }
    virtual void AfterUpdate() {
        idle_ |= kAfterUpdate;
    }  // after delayed calls and routines, before LateUpdate
    virtual void Render() { idle_ |= kRender; }
    virtual void EndFrame() { idle_ |= kEndFrame; }

    // True for what holds only things the system frees when the process ends (a window, a GL
    // context, the sound device) and saves nothing: App::EndProcess leaves it open.
    virtual bool FreedByTheSystem() const { return false; }

    enum Phase : unsigned { kBeginFrame = 1, kFixedStep = 2, kAfterUpdate = 4, kRender = 8, kEndFrame = 16 };
    bool Idle(Phase phase) const { return (idle_ & phase) != 0; }

  private:
    unsigned idle_ = 0;
};

struct AppOptions {
    std::filesystem::path dataDir;  // empty: $XDG_DATA_HOME/safehands or ~/.local/share/safehands
    // Downloaded pictures and the log. Empty: the XDG cache and state folders for the default data
    // folder, the data folder itself for any other (a test's or a simulation's stays self-contained).
    std::filesystem::path cacheDir;
    std::filesystem::path stateDir;
    bool headless = true;  // virtual clock, no window, no sound device
    int width = 1920;
    int height = 1080;
    double frameSeconds = 1.0 / 60.0;  // the virtual clock's step per frame (headless)
    double clockStartSeconds = 0.0;    // the virtual clock's reading before the first frame
    std::optional<int32_t> seed;       // none: seeded from the clock
    std::string language;              // a code such as "ko"; empty: from the desktop's locale
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool consoleLog = true;
    bool logFile = true;
    std::filesystem::path deploymentFile;  // empty: DeploymentSettings::DefaultFile()
    // A simulation plays a round but is no start of the game: it counts no launch, shows no dialog a
    // player would answer, and sets or stops no reminder.
    bool simulation = false;
    bool makeDataDir = true;               // false: the folder is only read, and not made when missing
};

class App {
  public:
    explicit App(AppOptions options = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App& Current();
    static bool HasCurrent();

    // Ends the process as the app's destruction would, but for the subsystems the system frees
    // anyway, which are left open: quitting does not wait for the sound driver and the window to
    // close. The scene, the saved values, the analytics and the log are closed first.
    [[noreturn]] void EndProcess(int status);

    World& world() { return *world_; }
    const AppOptions& options() const { return options_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    const std::filesystem::path& cacheDir() const { return cacheDir_; }
    const std::filesystem::path& stateDir() const { return stateDir_; }

    template <class T>
    T& Get() {
        if (T* found = Find<T>()) return *found;
        auto created = std::make_unique<T>(*this);
        T& ref = *created;
        subsystems_.push_back({TypeKey<T>(), std::move(created)});
        return ref;
    }
    // Puts `system` where Get<T>() would make one of its own (before anything has used it).
    template <class T>
    T& Install(std::unique_ptr<T> system) {
        T& ref = *system;
        subsystems_.push_back({TypeKey<T>(), std::move(system)});
        return ref;
    }
    template <class T>
    T* Find() {
        for (auto& s : subsystems_) {
            if (s.key == TypeKey<T>()) return static_cast<T*>(s.system.get());
        }
        return nullptr;
    }

    // One frame: clocks, input, starts, fixed steps, updates, delayed calls and routines, tweens,
    // late updates, rendering, deferred destroys, pending scene load.
    void Frame();
    void RunFrames(int count);
    void RunSeconds(double seconds);  // frames of the virtual clock until `seconds` have passed
    // A real clock (window) instead of the virtual one; the frame measures its own length.
    void UseRealClock(bool real) { realClock_ = real; }
    // After the process stood still a while (a hidden web page): the next frame counts from now, so
    // the time away is no part of the game's time.
    void SkipRealTimeGap();
    double NowSeconds() const;

  private:
    void PlaceCacheAndState();
    template <class T>
    static uintptr_t TypeKey() {
        static const char key = 0;
        return reinterpret_cast<uintptr_t>(&key);
    }
    struct Entry {
        uintptr_t key;
        std::unique_ptr<Subsystem> system;
    };

    AppOptions options_;
    std::filesystem::path dataDir_, cacheDir_, stateDir_;
    std::unique_ptr<World> world_;
    std::vector<Entry> subsystems_;
    struct PhaseList {
        std::vector<Subsystem*> systems;
        size_t seen = 0;  // subsystems_.size() when made
        bool stale = true;
    };
    PhaseList phases_[5];
    template <class Call>
    void RunPhase(Subsystem::Phase phase, int index, Call call);
    double fixedAccumulator_ = 0.0;
    double virtualNow_ = 0.0;
    bool realClock_ = false;
    double realStart_ = 0.0;
    double lastFrameReal_ = 0.0;
    App* previous_ = nullptr;
};

}  // namespace sh

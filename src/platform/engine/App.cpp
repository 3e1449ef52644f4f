#include "platform/engine/App.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SAFEHANDS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(SAFEHANDS_ASAN)
#include <sanitizer/lsan_interface.h>
#define SAFEHANDS_LEAK_CHECK 1
#endif

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"

namespace sh {
namespace {
App* g_app = nullptr;

double SteadySeconds() {
    using namespace std::chrono;
    // The steady clock never jumps when the system time is changed, so a frame cannot get a
    // negative length.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

App::App(AppOptions options) : options_(std::move(options)), previous_(g_app) {
    g_app = this;
    ResetAllStatics();
    Debug::SetConsole(options_.consoleLog);
    dataDir_ = options_.dataDir.empty() ? Application::DefaultDataDir() : options_.dataDir;
    std::error_code ec;
    if (options_.makeDataDir) std::filesystem::create_directories(dataDir_, ec);
    if (ec) Debug::LogError("Cannot create the data folder " + dataDir_.string() + ": " + ec.message());
    PlaceCacheAndState();
    Debug::SetLogFile(options_.logFile && options_.makeDataDir && !ec ? stateDir_ / "safehands.log"
                                                                      : std::filesystem::path());
    Random::InitState(
        options_.seed ? *options_.seed
                      : static_cast<int32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    Screen::width = options_.width;
    Screen::height = options_.height;
    realStart_ = SteadySeconds();
    lastFrameReal_ = realStart_;
    virtualNow_ = options_.clockStartSeconds;
    Time::realtimeSinceStartup = virtualNow_;
    world_ = std::make_unique<World>();
}

namespace {

// Moves a file an older version kept in the data folder to its new folder, once. A file already at
// the new place wins and the old one is left where it is: nothing is overwritten or lost.
void MoveOnce(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(from, ec) || std::filesystem::exists(to, ec)) return;
    std::filesystem::rename(from, to, ec);
    if (!ec) return;
    // Another file system: copy, and drop the old one only once the copy is whole.
    std::filesystem::copy_file(from, to, ec);
    if (!ec) {
        std::filesystem::remove(from, ec);
    } else {
        std::filesystem::remove(to, ec);
    }
}

}  // namespace

void App::PlaceCacheAndState() {
    std::error_code ec;
    const bool defaultData =
        options_.dataDir.empty() || std::filesystem::equivalent(dataDir_, Application::DefaultDataDir(), ec);
    const std::filesystem::path xdgCache = defaultData ? Application::DefaultCacheDir() : std::filesystem::path();
    const std::filesystem::path xdgState = defaultData ? Application::DefaultStateDir() : std::filesystem::path();
    if (!options_.makeDataDir) {
        // Only read (houseads check): the picture from wherever it is now, and no folder is made.
        cacheDir_ = !options_.cacheDir.empty()                                                ? options_.cacheDir
                    : !xdgCache.empty() && std::filesystem::exists(xdgCache / "kvad.png", ec) ? xdgCache
                                                                                                : dataDir_;
        stateDir_ = !options_.stateDir.empty() ? options_.stateDir : dataDir_;
        return;
    }
    auto place = [&](const std::filesystem::path& given, const std::filesystem::path& xdg) {
        std::filesystem::path dir = !given.empty() ? given : !xdg.empty() ? xdg : dataDir_;
        std::error_code made;
        std::filesystem::create_directories(dir, made);
        if (made) {
            Debug::LogError("Cannot create " + dir.string() + ": " + made.message() + "; using the data folder");
            dir = dataDir_;
        }
        return dir;
    };
    cacheDir_ = place(options_.cacheDir, xdgCache);
    stateDir_ = place(options_.stateDir, xdgState);
    if (cacheDir_ != dataDir_) MoveOnce(dataDir_ / "kvad.png", cacheDir_ / "kvad.png");
    if (stateDir_ != dataDir_) {
        MoveOnce(dataDir_ / "safehands.log", stateDir_ / "safehands.log");
        MoveOnce(dataDir_ / "safehands.log.1", stateDir_ / "safehands.log.1");
    }
}

// g_app stays set until the end, so components and subsystems can still reach App::Current() while
// they are destroyed. Subsystems go newest first.
App::~App() {
    world_.reset();  // components first: their OnDestroy may still use the subsystems
    while (!subsystems_.empty()) subsystems_.pop_back();
    Debug::SetLogFile({});
    g_app = previous_;
}

void App::EndProcess(int status) {
    world_.reset();
    // Kept where a leak check still finds them; never destroyed, since the process ends here.
    static std::vector<std::unique_ptr<Subsystem>> leftOpen;
    while (!subsystems_.empty()) {
        std::unique_ptr<Subsystem> system = std::move(subsystems_.back().system);
        subsystems_.pop_back();
        if (system->FreedByTheSystem()) leftOpen.push_back(std::move(system));
    }
    Debug::SetLogFile({});
    std::fflush(nullptr);
#if defined(SAFEHANDS_LEAK_CHECK)
    __lsan_do_leak_check();  // _Exit skips the one made at exit
#endif
    std::_Exit(status);
}

// Needs a running app; ask HasCurrent() first where there may be none.
App& App::Current() {
    return *g_app;
}
bool App::HasCurrent() {
    return g_app != nullptr;
}

double App::NowSeconds() const {
    return realClock_ ? SteadySeconds() - realStart_ : virtualNow_;
}

// index names the cached list and must stay paired with its phase: two phases on one index would
// share a list built for only one of them.
template <class Call>
void App::RunPhase(Subsystem::Phase phase, int index, Call call) {
    // The subsystems that do something in this phase, in the order they were made; the list is
    // made again when one is added or turns out to leave the phase alone.
    PhaseList& list = phases_[index];
    if (list.stale || list.seen != subsystems_.size()) {
        list.systems.clear();
        for (const Entry& e : subsystems_) {
            // A system left out here is asked again only when the list is rebuilt, so one that
            // turns busy later may be missed until then.
            if (!e.system->Idle(phase)) list.systems.push_back(e.system.get());
        }
        list.seen = subsystems_.size();
        list.stale = false;
    }
    // Taken before any call, because a call may add subsystems. Those land at this index or later,
    // where the second loop finds them.
    const size_t made = list.seen;
    for (size_t i = 0; i < list.systems.size(); ++i) {
        Subsystem& s = *list.systems[i];
        call(s);
        if (s.Idle(phase)) list.stale = true;
    }
    // One made during the pass takes part in it at once, as it always has.
    for (size_t i = made; i < subsystems_.size(); ++i) {
        if (!subsystems_[i].system->Idle(phase)) call(*subsystems_[i].system);
    }
}

void App::SkipRealTimeGap() {
    lastFrameReal_ = SteadySeconds();
}

void App::Frame() {
    double frame;
    if (realClock_) {
        double now = SteadySeconds();
        frame = now - lastFrameReal_;
        lastFrameReal_ = now;
    } else {
        frame = options_.frameSeconds;
        virtualNow_ += frame;
    }
    Time::realtimeSinceStartup = NowSeconds();
    Time::unscaledDeltaTime = static_cast<float>(frame);
    Time::unscaledTime += frame;
    // After a long stall only the capped part moves the game on, while the unscaled times take the
    // whole frame.
    const float capped = std::min(static_cast<float>(frame), Time::maximumDeltaTime);
    const float scaled = capped * Time::timeScale;
    Time::deltaTime = scaled;
    Time::time += scaled;
    ++Time::frameCount;

    Input::BeginFrame();
    RunPhase(Subsystem::kBeginFrame, 0, [](Subsystem& s) { s.BeginFrame(); });
    world_->RunPendingStarts();

    fixedAccumulator_ += scaled;
    const double fixed = Time::fixedDeltaTime;
    // With a fixed step of 0.02, a scaled frame of 0.05 runs two steps and carries 0.01 over. The
    // small margin lets a step count that rounding left a hair short.
    while (fixedAccumulator_ >= fixed - 1e-9) {
        fixedAccumulator_ -= fixed;
        Time::deltaTime = Time::fixedDeltaTime;
        Time::inFixedStep = true;
        world_->RunFixedUpdate();
        RunPhase(Subsystem::kFixedStep, 1, [](Subsystem& s) { s.FixedStep(Time::fixedDeltaTime); });
        Time::inFixedStep = false;
    }
    // Update must see the frame's own delta again, not the fixed one set during the steps.
    Time::deltaTime = scaled;

    world_->RunUpdate();
    world_->RunTimers();
    RunPhase(Subsystem::kAfterUpdate, 2, [](Subsystem& s) { s.AfterUpdate(); });
    world_->RunLateUpdate();
    RunPhase(Subsystem::kRender, 3, [](Subsystem& s) { s.Render(); });
    world_->RunGUI();
    world_->FlushDestroys();
    // Waits until updates, drawing and destroys are done, so the scene does not change under a
    // running pass.
    if (SceneManager::HasPendingLoad()) SceneManager::CarryOutPendingLoad(*world_);
    RunPhase(Subsystem::kEndFrame, 4, [](Subsystem& s) { s.EndFrame(); });
}

void App::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

void App::RunSeconds(double seconds) {
    // The margin absorbs rounding: ten virtual frames of 0.1 add up to slightly less than 1, and
    // without it RunSeconds(1) would run an eleventh.
    const double end = NowSeconds() + seconds - 1e-9;
    while (NowSeconds() < end) Frame();
}

}  // namespace sh

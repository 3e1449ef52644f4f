#include "platform/engine/App.h"

#include <chrono>
#include <system_error>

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
    Debug::SetLogFile(options_.logFile && options_.makeDataDir && !ec ? dataDir_ / "safehands.log" : std::filesystem::path());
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

App::~App() {
    world_.reset();  // components first: their OnDestroy may still use the subsystems
    while (!subsystems_.empty()) subsystems_.pop_back();
    Debug::SetLogFile({});
    g_app = previous_;
}

App& App::Current() {
    return *g_app;
}
bool App::HasCurrent() {
    return g_app != nullptr;
}

double App::NowSeconds() const {
    return realClock_ ? SteadySeconds() - realStart_ : virtualNow_;
}

template <class Call>
void App::RunPhase(Subsystem::Phase phase, int index, Call call) {
    // The subsystems that do something in this phase, in the order they were made; the list is
    // made again when one is added or turns out to leave the phase alone.
    PhaseList& list = phases_[index];
    if (list.stale || list.seen != subsystems_.size()) {
        list.systems.clear();
        for (const Entry& e : subsystems_) {
            if (!e.system->Idle(phase)) list.systems.push_back(e.system.get());
        }
        list.seen = subsystems_.size();
        list.stale = false;
    }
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
    while (fixedAccumulator_ >= fixed - 1e-9) {
        fixedAccumulator_ -= fixed;
        Time::deltaTime = Time::fixedDeltaTime;
        Time::inFixedStep = true;
        world_->RunFixedUpdate();
        RunPhase(Subsystem::kFixedStep, 1, [](Subsystem& s) { s.FixedStep(Time::fixedDeltaTime); });
        Time::inFixedStep = false;
    }
    Time::deltaTime = scaled;

    world_->RunUpdate();
    world_->RunTimers();
    RunPhase(Subsystem::kAfterUpdate, 2, [](Subsystem& s) { s.AfterUpdate(); });
    world_->RunLateUpdate();
    RunPhase(Subsystem::kRender, 3, [](Subsystem& s) { s.Render(); });
    world_->RunGUI();
    world_->FlushDestroys();
    if (SceneManager::HasPendingLoad()) SceneManager::CarryOutPendingLoad(*world_);
    RunPhase(Subsystem::kEndFrame, 4, [](Subsystem& s) { s.EndFrame(); });
}

void App::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

void App::RunSeconds(double seconds) {
    const double end = NowSeconds() + seconds - 1e-9;
    while (NowSeconds() < end) Frame();
}

}  // namespace sh

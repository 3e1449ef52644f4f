// Heap allocations per frame of a whole round in progress (the Game scene, Endless, the gloves
// sweeping across the goal mouth): a running scene should allocate only where objects are created.
#include <benchmark/benchmark.h>

// The replacements below pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "menus/FlowButtons.h"
#include "menus/UIElementControl.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UIRoot.h"

namespace {
std::atomic<long> g_allocations{0};
// SAFEHANDS_ALLOC_TRACE=1: print a short stack for every allocation in a measured frame, to find them.
bool g_trace = false;
thread_local bool g_inTrace = false;
void Count() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (!g_trace || g_inTrace) return;
    g_inTrace = true;
    void* frames[8];
    const int n = backtrace(frames, 8);
    backtrace_symbols_fd(frames + 1, n - 1, 2);
    std::fputs("--\n", stderr);
    g_inTrace = false;
}
}  // namespace

// Every allocation of the process goes through these.
void* operator new(std::size_t n) {
    Count();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return ::operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return ::operator new(n, std::nothrow);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace sh;

// A fresh data folder every run: prefs left by an earlier run (a lost round, a level reached) would
// change what the round does, or keep it from starting at all.
AppOptions BenchOptions() {
    AppOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "safehands-bench-allocations";
    std::error_code ignored;
    std::filesystem::remove_all(o.dataDir, ignored);
    o.seed = 7;
    o.consoleLog = false;
    o.logFile = false;
    return o;
}

void PressEndless(App& app) {
    app.RunSeconds(0.8);  // the main menu flies in
    for (const auto& go : World::Current().objects()) {
        if (!go->activeInHierarchy() || !go->GetComponent<BtnEndless>()) continue;
        UIRoot* root = UIRoot::For(*go);
        const auto* element = go->GetComponent<UIElementControl>();
        const Vector2 at = root->WorldToScreen(element ? element->originalPos() : go->transform().position());
        Input::MoveMouse(at.x, at.y);
        Input::SetMouseButton(0, true);
        app.Frame();
        Input::SetMouseButton(0, false);
        app.Frame();
        return;
    }
}

void BM_RoundFrameAllocations(benchmark::State& state) {
    App app(BenchOptions());
    SceneManager::LoadScene("Game");
    app.Frame();
    PressEndless(app);
    long frame = 0;
    auto sweep = [&] {
        const float x = 300.0f + static_cast<float>(frame++ % 240) * 5.0f;
        Input::MoveMouse(x, 350.0f + 0.2f * x);
        Input::SetMouseButton(0, true);
        app.Frame();
    };
    for (int i = 0; i < 60 * 20; ++i) sweep();  // past the first kicks, pools and caches warmed up
    long frames = 0, allocating = 0, total = 0;
    size_t objects = app.world().objects().size();
    long creatingFrames = 0, allocationsOutsideCreation = 0;
    const char* trace = std::getenv("SAFEHANDS_ALLOC_TRACE");
    g_trace = trace && trace[0] == '1';
    for (auto _ : state) {
        const long before = g_allocations.load(std::memory_order_relaxed);
        sweep();
        const long n = g_allocations.load(std::memory_order_relaxed) - before;
        const size_t now = app.world().objects().size();
        const bool created = now != objects;  // objects made or destroyed this frame
        objects = now;
        ++frames;
        total += n;
        if (n > 0) ++allocating;
        if (created) ++creatingFrames;
        if (!created) allocationsOutsideCreation += n;
    }
    g_trace = false;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(total) / static_cast<double>(frames) : 0.0;
    state.counters["frames_allocating"] = static_cast<double>(allocating);
    state.counters["frames_making_or_destroying"] = static_cast<double>(creatingFrames);
    state.counters["allocs_in_other_frames"] = static_cast<double>(allocationsOutsideCreation);
}
BENCHMARK(BM_RoundFrameAllocations)->Iterations(60 * 120);

}  // namespace

BENCHMARK_MAIN();

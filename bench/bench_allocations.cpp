// Heap allocations per frame of a whole round in progress: the Game scene in Endless with the gloves
// sweeping across the goal mouth, and a round of the `simulate` command itself (Arcade, the human-like
// keeper bot, seed 7), its own loop included. A running round should not allocate at all.
// Counted: every operator new (all forms) and, outside sanitizer builds, every malloc, calloc,
// realloc, memalign, posix_memalign and aligned_alloc of the process, from any thread - so Bullet's
// own allocator (btAlignedAlloc on malloc), SQLite and C libraries are seen too. Sanitizer builds
// count operator new only: their runtime owns malloc.
#include <benchmark/benchmark.h>

// The replacements below pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "app/Cli.h"
#include "app/Commands.h"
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
    void* frames[24];
    const int n = backtrace(frames, 24);
    backtrace_symbols_fd(frames + 1, n - 1, 2);
    std::fputs("--\n", stderr);
    g_inTrace = false;
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#define SH_COUNT_MALLOC 0
#else
#define SH_COUNT_MALLOC 1
#endif

#if SH_COUNT_MALLOC
// glibc's own entry points: the replacements below count, then hand over to them.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t n) {
    Count();
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) {
    Count();
    return __libc_calloc(count, n);
}
void* realloc(void* p, std::size_t n) {
    Count();
    return __libc_realloc(p, n);
}
void* memalign(std::size_t alignment, std::size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
    Count();
    void* p = __libc_memalign(alignment, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
#define SH_RAW_MALLOC __libc_malloc
#else
#define SH_RAW_MALLOC std::malloc
#endif

// Every allocation of the process goes through these (counted once: they skip the counting malloc).
void* operator new(std::size_t n) {
    Count();
    if (void* p = SH_RAW_MALLOC(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return ::operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    Count();
    return SH_RAW_MALLOC(n ? n : 1);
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

// The counters of both benchmarks, frame by frame after the warm-up.
struct FrameTally {
    long frames = 0, allocating = 0, total = 0, creatingFrames = 0, allocationsOutsideCreation = 0;
    size_t objects = 0;

    void Add(long allocations, size_t objectsNow) {
        const bool created = objectsNow != objects;  // objects made or destroyed this frame
        objects = objectsNow;
        ++frames;
        total += allocations;
        if (allocations > 0) ++allocating;
        if (created) ++creatingFrames;
        if (!created) allocationsOutsideCreation += allocations;
    }
    void Report(benchmark::State& state) const {
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["allocs_per_frame"] =
            frames ? static_cast<double>(total) / static_cast<double>(frames) : 0.0;
        state.counters["frames_allocating"] = static_cast<double>(allocating);
        state.counters["frames_making_or_destroying"] = static_cast<double>(creatingFrames);
        state.counters["allocs_in_other_frames"] = static_cast<double>(allocationsOutsideCreation);
    }
};

bool TraceAsked() {
    const char* trace = std::getenv("SAFEHANDS_ALLOC_TRACE");
    return trace && trace[0] == '1';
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
    FrameTally tally;
    tally.objects = app.world().objects().size();
    g_trace = TraceAsked();
    for (auto _ : state) {
        const long before = g_allocations.load(std::memory_order_relaxed);
        sweep();
        tally.Add(g_allocations.load(std::memory_order_relaxed) - before, app.world().objects().size());
    }
    g_trace = false;
    tally.Report(state);
}
BENCHMARK(BM_RoundFrameAllocations)->Iterations(60 * 120);

// `safehands simulate --mode arcade --keeper human --seed 7 --seconds 140`, run by the command's own
// code in this process: every frame from the end of one to the end of the next (the bot's move, the
// frame, the watch for new balls) is counted once the first 20 seconds are played.
constexpr long kSimulateWarmUpFrames = 60 * 20;
FrameTally g_simulateTally;
long g_simulateMark = 0;

void CountSimulateFrame(long frames) {
    const long now = g_allocations.load(std::memory_order_relaxed);
    const size_t objects = App::Current().world().objects().size();
    if (frames == kSimulateWarmUpFrames) {
        g_simulateTally.objects = objects;
        g_trace = TraceAsked();
    } else if (frames > kSimulateWarmUpFrames) {
        g_simulateTally.Add(now - g_simulateMark, objects);
    }
    g_simulateMark = g_allocations.load(std::memory_order_relaxed);
}

void BM_SimulateFrameAllocations(benchmark::State& state) {
    for (auto _ : state) {
        g_simulateTally = {};
        simulateFrameHook = &CountSimulateFrame;
        // The command prints its figures; the benchmark's own table is what is read here.
        std::fflush(stdout);
        const int savedOut = dup(1);
        if (std::FILE* sink = std::fopen("/dev/null", "w")) {
            dup2(fileno(sink), 1);
            std::fclose(sink);
        }
        // No data folder: a scratch one, as the command makes by default.
        const int status = RunSimulate(
            GlobalOptions{}, {"--mode", "arcade", "--keeper", "human", "--seed", "7", "--seconds", "140"});
        std::fflush(stdout);
        if (savedOut >= 0) {
            dup2(savedOut, 1);
            close(savedOut);
        }
        simulateFrameHook = nullptr;
        g_trace = false;
        if (status != 0) {
            state.SkipWithError("the simulate command failed");
            return;
        }
    }
    g_simulateTally.Report(state);
}
BENCHMARK(BM_SimulateFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

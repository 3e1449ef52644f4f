// Whole simulated rounds, by running `safehands simulate` next to this benchmark: simulated seconds
// per wall second, and wall time per frame (both from the round loop itself, without process start).
// Also the engine look-ups that per-frame code leans on.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace sh;

std::filesystem::path Simulator() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "safehands";
}

void Round(benchmark::State& state, const char* mode, const char* keeper) {
    const std::string command = Simulator().string() + " simulate --mode " + mode + " --keeper " + keeper +
                                " --seconds 300 --seed 7 2>/dev/null";
    double played = 0.0, wall = 0.0, frames = 0.0;
    for (auto _ : state) {
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
            pclose(pipe);
        }
        const auto json = nlohmann::json::parse(out, nullptr, false);
        if (!json.is_object() || !json.contains("wall_seconds")) {
            state.SkipWithError(("no figures from " + command).c_str());
            return;
        }
        const double w = json["wall_seconds"].get<double>();
        state.SetIterationTime(w);
        played += json["play_seconds"].get<double>();
        wall += w;
        frames += json["frames"].get<double>();
    }
    state.counters["speed"] = wall > 0.0 ? played / wall : 0.0;
    state.counters["ns_per_frame"] = frames > 0.0 ? wall * 1e9 / frames : 0.0;
}

void BM_ArcadeRoundHumanKeeper(benchmark::State& state) {
    Round(state, "arcade", "human");
}
void BM_EndlessRoundPerfectKeeper(benchmark::State& state) {
    Round(state, "endless", "perfect");
}
BENCHMARK(BM_ArcadeRoundHumanKeeper)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK(BM_EndlessRoundPerfectKeeper)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

AppOptions BenchOptions() {
    AppOptions o;
    o.dataDir =
        std::filesystem::temp_directory_path() / ("safehands-bench-simulate-" + std::to_string(::getpid()));
    o.seed = 1;
    o.consoleLog = false;
    o.logFile = false;
    return o;
}

// The position of an object six levels deep whose ancestors stand still (the usual UI case).
void BM_DeepPosition(benchmark::State& state) {
    App app(BenchOptions());
    Transform* t = nullptr;
    for (int i = 0; i < 6; ++i) {
        GameObject& go = app.world().CreateObject("Level" + std::to_string(i), t);
        go.transform().SetLocalPosition(Vector3(1.0f, 0.5f, 0.0f));
        go.transform().SetLocalScale(Vector3(1.5f));
        t = &go.transform();
    }
    for (auto _ : state) benchmark::DoNotOptimize(t->position());
}
BENCHMARK(BM_DeepPosition);

// A body looked up on an object with a few other components first.
void BM_GetComponent(benchmark::State& state) {
    App app(BenchOptions());
    GameObject& go = app.world().CreateObject("Ball");
    go.AddComponent<SphereCollider>();
    go.AddComponent<BoxCollider>();
    go.AddComponent<Rigidbody>();
    for (auto _ : state) benchmark::DoNotOptimize(go.GetComponent<Rigidbody>());
}
BENCHMARK(BM_GetComponent);

}  // namespace

BENCHMARK_MAIN();

// What a saved value costs the frame that writes it: PlayerPrefs::SetInt on a real prefs.db.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/App.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A headless App on a fresh folder, removed afterwards.
class BenchApp {
  public:
    BenchApp() {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("safehands-bench-" + std::to_string(rd()));
        fs::create_directories(dir_);
        sh::AppOptions options;
        options.dataDir = dir_;
        options.seed = 1;
        options.consoleLog = false;
        options.logFile = false;
        app_.emplace(options);
    }
    ~BenchApp() {
        app_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

  private:
    fs::path dir_;
    std::optional<sh::App> app_;
};

// Median and 99th percentile of the timed calls, in microseconds, and how often a call took over a
// millisecond (the WAL checkpoint that SQLite runs every thousand pages or so).
void Report(benchmark::State& state, std::vector<double>& samples) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["max_us"] = samples.back();
    const auto slow = samples.end() - std::upper_bound(samples.begin(), samples.end(), 1000.0);
    state.counters["over_1ms_per_10k"] =
        1e4 * static_cast<double>(slow) / static_cast<double>(samples.size());
}

// The game's saved keys, so the table holds about as many rows as it does in play.
const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = {
        "Coins",          "MaxLives",       "Effect",
        "Model",          "Gloves",         "Players",
        "CurrentEXP",     "CurrentLevel",   "SoundOn",
        "Language",       "RemoveAD",       "HideAdmob",
        "RewardVideo",    "ShowFirstAD",    "FacebookLike",
        "TwitterFollow",  "BoughtSoccer01", "BoughtRed",
        "lastclicktime",  "kvadurl",        "DoubleRewardClick",
        "BoughtRemoveAD", "BoughtPlayer02", "BoughtFire01",
    };
    return keys;
}

void BM_SetInt(benchmark::State& state) {
    BenchApp app;
    for (const std::string& key : Keys()) sh::PlayerPrefs::SetInt(key, 0);
    std::vector<double> samples;
    samples.reserve(1 << 16);
    int value = 0;
    for (auto _ : state) {
        const std::string& key = Keys()[static_cast<size_t>(value) % Keys().size()];
        const auto start = Clock::now();
        sh::PlayerPrefs::SetInt(key, ++value);
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    Report(state, samples);
}
BENCHMARK(BM_SetInt)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    BenchApp app;
    for (const std::string& key : Keys()) sh::PlayerPrefs::SetInt(key, 7);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(sh::PlayerPrefs::GetInt(Keys()[i++ % Keys().size()]));
}
BENCHMARK(BM_GetInt)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();

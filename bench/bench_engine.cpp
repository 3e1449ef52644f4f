// One frame of a scene whose components all override Update: the cost of the frame loop itself.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "TestApp.h"
#include "platform/engine/App.h"

namespace {

class Spinner : public sh::Component {
  public:
    void Update() override { angle += 1.0f; }
    float angle = 0.0f;
};

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto dir = sh::test::MakeTempDir("bench");
    sh::App app(sh::test::TestOptions(dir));
    for (int i = 0; i < count / 5; ++i) {
        sh::GameObject& go = app.world().CreateObject("Spinner");
        for (int j = 0; j < 5; ++j) go.AddComponent<Spinner>();
    }
    app.Frame();
    for (auto _ : state) app.Frame();
    // Whole-frame time divided by the components updated: includes the frame's fixed costs.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(500)->Arg(5000);

}  // namespace

BENCHMARK_MAIN();

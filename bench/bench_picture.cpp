// What decoding a picture costs, the check of its unpacked size included, and what refusing a
// picture whose data unpacks to far more than its size needs costs.
#include <benchmark/benchmark.h>

#include "platform/web/Picture.h"
#include "platform/web/TestPictures.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// A side of state.range(0) pixels, made by the game's own encoder.
void BM_DecodeSquare(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::vector<uint8_t> png = Bytes(sh::test::PngBytes(side, side, 3));
    for (auto _ : state) benchmark::DoNotOptimize(sh::DecodePicture(png));
}
BENCHMARK(BM_DecodeSquare)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

// A 64 x 64 header over data that unpacks to 256 MiB.
void BM_RefuseUnpackBomb(benchmark::State& state) {
    const std::vector<uint8_t> png =
        Bytes(sh::test::PngWithData({64, 64, 8, 6, 0}, sh::test::DeflatedZeros(256ull << 20)));
    state.counters["file_kib"] = static_cast<double>(png.size()) / 1024.0;
    for (auto _ : state) benchmark::DoNotOptimize(sh::DecodePicture(png));
}
BENCHMARK(BM_RefuseUnpackBomb)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

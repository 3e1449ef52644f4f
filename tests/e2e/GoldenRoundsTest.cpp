// Round outcomes of fixed seeds, compared with a recorded table, so that work on speed cannot change
// how a round plays out unnoticed. When a change is meant to alter outcomes, record the table again:
//     SAFEHANDS_GOLDEN_UPDATE=1 build/safehands_tests --gtest_filter='GoldenRoundsTest.*'
// and explain the differences in the commit.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// Each mix of mode, keeper and seed is played by its own run of the game binary, and a fixed set
// of figures from its JSON output is kept under a key such as arcade/none/1. All 24 rounds (4
// seeds, 2 modes, 3 keepers) are played before the table is touched, so a failed round ends the
// test before an update can overwrite the record. The table is then either written anew or
// compared figure by figure.
const std::filesystem::path kTable =
    std::filesystem::path(SAFEHANDS_SOURCE_DIR) / "tests/e2e/golden_rounds.json";
constexpr const char* kFigures[] = {"ended", "catches",         "blocks",      "goals", "outs",
                                    "score", "collected_coins", "total_coins", "lives", "level"};
constexpr int kSeeds[] = {1, 7, 42, 1234};
constexpr const char* kModes[] = {"arcade", "endless"};
constexpr const char* kKeepers[] = {"none", "perfect", "human"};
constexpr const char* kSeconds = "90";

// Gives null when the pipe cannot be opened, the run ends by a signal or a non-zero exit code, or
// its output is not a JSON object; the test stops on that null.
nlohmann::json Play(const std::string& mode, const std::string& keeper, int seed) {
    const std::string cmd = std::string(SAFEHANDS_BINARY) + " simulate --mode " + mode + " --keeper " +
                            keeper + " --seed " + std::to_string(seed) + " --seconds " + kSeconds +
                            " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {};
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int raw = pclose(p);
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) return {};
    // With exceptions turned off, broken output becomes a discarded value, which fails the object
    // check below.
    auto j = nlohmann::json::parse(out, nullptr, false);
    if (!j.is_object()) return {};
    nlohmann::json figures = nlohmann::json::object();
    // A figure missing from the output is stored as null, so it still differs from a recorded
    // number.
    for (const char* f : kFigures) figures[f] = j.value(f, nlohmann::json());
    return figures;
}

TEST(GoldenRoundsTest, RoundsOfFixedSeedsPlayOutAsRecorded) {
    nlohmann::json played = nlohmann::json::object();
    for (int seed : kSeeds)
        for (const char* mode : kModes)
            for (const char* keeper : kKeepers) {
                const std::string key = std::string(mode) + "/" + keeper + "/" + std::to_string(seed);
                played[key] = Play(mode, keeper, seed);
                ASSERT_FALSE(played[key].is_null()) << key << " did not finish";
            }

    const char* update = std::getenv("SAFEHANDS_GOLDEN_UPDATE");
    if (update && std::string(update) == "1") {
        std::ofstream(kTable) << played.dump(2) << '\n';
        // The skip leaves the test here, so a recording run is not reported as a passed
        // comparison.
        GTEST_SKIP() << "recorded " << kTable;
    }
    std::ifstream in(kTable);
    ASSERT_TRUE(in) << "no recorded table at " << kTable << "; record it with SAFEHANDS_GOLDEN_UPDATE=1";
    const auto recorded = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(recorded.is_object());
    for (const auto& [key, figures] : played.items()) {
        ASSERT_TRUE(recorded.contains(key)) << key << " is not recorded";
        for (const char* f : kFigures) EXPECT_EQ(figures[f], recorded[key][f]) << key << " " << f;
    }
}

}  // namespace

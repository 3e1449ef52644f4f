// Batch simulations: many seeds on worker processes, one summary.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/BatchStats.h"

namespace {

// Runs the command-line game through a shell and checks its batch mode from outside, by exit
// status and by the JSON summary on stdout. Safehands does both for the process tests, while the
// first test feeds number lists straight to sh::Summarize. The batch test then uses that same
// function to recompute the summary from the per-run scores. No state is shared between the tests,
// so they can run in any order.
struct BatchRun {
    int status = -1;
    nlohmann::json json;
};

BatchRun Safehands(const std::string& args, const char* binary = SAFEHANDS_BINARY) {
    const std::string cmd = std::string(binary) + " " + args + " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    // The loop above has read to the end of the output, so a long summary cannot fill the pipe and
    // stall the child before this wait.
    const int raw = pclose(p);
    BatchRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // With exceptions off, output that is not JSON becomes a discarded value, for which
    // is_object() is false; tests check that before indexing.
    r.json = nlohmann::json::parse(out, nullptr, false);
    return r;
}

TEST(BatchSimulateTest, SummaryFiguresInterpolateBetweenRanks) {
    struct Case {
        std::vector<double> values;
        double mean, median, p10, p90;
    };
    // A percentile's rank is its fraction times (n - 1) in the sorted list: for 1, 2, 3, 4 p10 has
    // rank 0.3, giving 1.3, and for the ten values p90 has rank 8.1, a tenth of the way from 0 to
    // 100.
    const Case cases[] = {
        {{}, 0, 0, 0, 0},
        {{5}, 5, 5, 5, 5},
        {{1, 2, 3, 4}, 2.5, 2.5, 1.3, 3.7},
        {{10, 0, 5}, 5, 5, 1, 9},  // unsorted input
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 100}, 10, 0, 0, 10},
    };
    for (const Case& c : cases) {
        const sh::FigureSummary s = sh::Summarize(c.values);
        EXPECT_DOUBLE_EQ(s.mean, c.mean) << c.values.size();
        EXPECT_DOUBLE_EQ(s.median, c.median) << c.values.size();
        EXPECT_NEAR(s.p10, c.p10, 1e-9) << c.values.size();
        EXPECT_NEAR(s.p90, c.p90, 1e-9) << c.values.size();
    }
}

TEST(BatchSimulateTest, PlaysConsecutiveSeedsAndSumsThemUp) {
    const BatchRun batch =
        Safehands("--seed 10 simulate --runs 5 --jobs 2 --per-run --seconds 20 --keeper human");
    ASSERT_EQ(batch.status, 0);
    ASSERT_TRUE(batch.json.is_object());
    EXPECT_EQ(batch.json["completed"], 5);
    EXPECT_TRUE(batch.json["failed"].empty());
    const auto& runs = batch.json["per_run"];
    ASSERT_EQ(runs.size(), 5u);
    std::vector<double> scores;
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i]["seed"], 10 + static_cast<int>(i));
        scores.push_back(runs[i]["score"].get<double>());
    }
    // A worker's round is the very round a single simulate of that seed plays.
    const BatchRun single = Safehands("simulate --seed 12 --seconds 20 --keeper human");
    ASSERT_EQ(single.status, 0);
    // Seeds start at 10, so index 2 is seed 12, the one played singly above.
    for (const char* f : {"catches", "blocks", "goals", "score", "total_coins"})
        EXPECT_EQ(runs[2][f], single.json[f]) << f;
    const sh::FigureSummary s = sh::Summarize(scores);
    EXPECT_DOUBLE_EQ(batch.json["figures"]["score"]["mean"].get<double>(), s.mean);
    EXPECT_DOUBLE_EQ(batch.json["figures"]["score"]["median"].get<double>(), s.median);
    EXPECT_DOUBLE_EQ(batch.json["figures"]["score"]["p90"].get<double>(), s.p90);
    EXPECT_TRUE(batch.json["figures"].contains("kicks.Normal"));
    EXPECT_EQ(batch.json["ended"]["time"], 5);
}

TEST(BatchSimulateTest, ACrashedOrStuckWorkerIsReportedWithItsSeedAndTheOthersFinish) {
    const BatchRun batch = Safehands(
        "simulate --runs 5 --jobs 3 --seconds 10 --test-crash-seed 2 --test-hang-seed 4 --run-timeout 2",
        SAFEHANDS_HOOKED_BINARY);
    // One failed run makes the whole batch exit with 1, yet the summary is still printed.
    EXPECT_EQ(batch.status, 1);
    ASSERT_TRUE(batch.json.is_object());
    EXPECT_EQ(batch.json["completed"], 3);
    const auto& failed = batch.json["failed"];
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0]["seed"], 2);
    // Signal 6 is SIGABRT on Linux.
    EXPECT_NE(failed[0]["error"].get<std::string>().find("signal 6"), std::string::npos);
    EXPECT_EQ(failed[1]["seed"], 4);
    EXPECT_NE(failed[1]["error"].get<std::string>().find("no result within 2 s"), std::string::npos);
    EXPECT_FALSE(batch.json.contains("per_run"));
}

TEST(BatchSimulateTest, BadBatchFlagsExitWithStatusTwo) {
    for (const char* args :
         {"simulate --runs 0", "simulate --runs 3 --jobs x", "simulate --runs 2 --trace t.jsonl",
          "--data-dir /tmp/x simulate --runs 2", "simulate --runs 2 --keeper robot",
          // the fault hooks exist only in the tests' own build
          "simulate --runs 2 --test-crash-seed 1", "simulate --seconds 1 --test-abort"}) {
        // Status 2 keeps a refused command line apart from the 1 of a batch with failed runs.
        EXPECT_EQ(Safehands(args).status, 2) << args;
    }
}

}  // namespace

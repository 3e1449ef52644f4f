// Simulations with and without adverts: adverts close by themselves and leave the round as it was.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "TestApp.h"

namespace {

// Runs the same seeded round with and without adverts and checks that the two JSON results agree
// in all but the adverts' own figures and the timings. Simulate gives each run a fresh data
// folder, so nothing saved by the first can change the second.
nlohmann::json Simulate(const std::string& args) {
    auto dir = sh::test::MakeTempDir("simads");
    std::string cmd =
        std::string(SAFEHANDS_BINARY) + " --data-dir " + dir.string() + " simulate " + args + " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int raw = pclose(p);
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << out;
    // With exceptions switched off, unreadable output gives a discarded value instead of a throw,
    // and the caller's is_object check then stops the test.
    return nlohmann::json::parse(out, nullptr, false);
}

TEST(SimulateAdvertsTest, AdvertsAreCountedAndLeaveTheRoundsFiguresAsTheyWere) {
    for (const char* args : {"--mode endless --keeper perfect --seconds 150 --seed 5",
                             "--mode arcade --keeper human --seed 11"}) {
        SCOPED_TRACE(args);
        nlohmann::json with = Simulate(args);
        nlohmann::json without = Simulate(std::string(args) + " --no-adverts");
        ASSERT_TRUE(with.is_object() && without.is_object());
        EXPECT_GE(with["adverts"]["full_screen_shown"].get<int>(), 1);
        EXPECT_EQ(with["adverts"]["videos_shown"], 0);
        EXPECT_EQ(with["adverts"]["rewards_granted"], 0);
        EXPECT_EQ(without["adverts"]["full_screen_shown"], 0);
        // The advert counts differ on purpose and the timings can vary from run to run, so they
        // are removed before the whole objects are compared.
        for (auto* j : {&with, &without}) {
            j->erase("adverts");
            j->erase("wall_seconds");
            j->erase("speed");
        }
        EXPECT_EQ(with, without);
    }
}

}  // namespace

// Whole rounds through the real executable, as a balancing run would use it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "TestApp.h"
#include "app/RunSafehands.h"
#include "platform/prefs/DataFolderLock.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/LocalNotifications.h"
#include "platform/sdk/TimerStandIns.h"
#include "services/Notification.h"

namespace {

// Runs the executable's simulate command from outside and checks its exit status, its JSON result,
// its trace and what it leaves on disk. SimRun carries the status, which is -1 if a signal ended
// the program, together with the standard output. Simulate serves the tests that can start from an
// empty data folder; those that need prepared saves, scratch folders or assets build their own
// command line.
struct SimRun {
    int status = -1;
    std::string out;
};

// Error output is dropped so that `out` holds nothing but the result to parse. The data folder is
// deleted before returning, so a file the caller wants to read, such as a trace, has to lie
// elsewhere.
SimRun Simulate(const std::string& args) {
    auto dir = sh::test::MakeTempDir("sim");
    std::string cmd =
        std::string(SAFEHANDS_BINARY) + " --data-dir " + dir.string() + " simulate " + args + " 2>/dev/null";
    SimRun r;
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::filesystem::remove_all(dir);
    return r;
}

TEST(SimulateTest, WithNoKeeperAnArcadeRoundEndsWhenItsLivesAreGone) {
    SimRun r = Simulate("--mode arcade --keeper none --seed 3");
    ASSERT_EQ(r.status, 0) << r.out;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["ended"], "over");
    EXPECT_EQ(j["lives"], 0);
    EXPECT_EQ(j["catches"], 0);
    EXPECT_GE(j["goals"].get<int>(), 3);
    EXPECT_LT(j["play_seconds"].get<double>(), 300.0);
    EXPECT_EQ(j["mode"], "arcade");
    EXPECT_EQ(j["seed"], 3);
}

TEST(SimulateTest, APerfectKeeperInEndlessRaisesTheLevel) {
    auto trace = sh::test::MakeTempDir("trace") / "kicks.jsonl";
    SimRun r = Simulate("--mode endless --keeper perfect --seconds 150 --seed 5 --trace " + trace.string());
    ASSERT_EQ(r.status, 0) << r.out;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["ended"], "time");
    EXPECT_GE(j["level"].get<int>(), 1);
    EXPECT_GT(j["catches"].get<int>(), j["goals"].get<int>());
    EXPECT_GT(j["total_coins"].get<int>(), 0);
    // One line when each ball is kicked and one when it ends.
    std::ifstream in(trace);
    int kicked = 0, endedLines = 0;
    for (std::string line; std::getline(in, line);) {
        auto t = nlohmann::json::parse(line);
        // Lines with an "end" field close a ball and the others are kicks. The counts match only
        // if a ball still in play at the time limit gets its closing line too.
        if (t.contains("end"))
            ++endedLines;
        else {
            ++kicked;
            EXPECT_TRUE(t.contains("force") && t.contains("dir") && t.contains("banana") &&
                        t.contains("style"));
        }
    }
    EXPECT_GT(kicked, 10);
    EXPECT_EQ(kicked, endedLines);
    std::filesystem::remove_all(trace.parent_path());
}

// Endless seeds its kicks from the real-time clock: the simulator's clock starts where a player's
// would after the logo and the menus, a time of each seed's own, so seeds play different rounds and
// each plays the same round every time.
TEST(SimulateTest, EndlessRoundsDifferBySeedAndRepeatForOne) {
    const auto dir = sh::test::MakeTempDir("seeds");
    auto forces = [&](int seed) {
        const auto trace = dir / ("kicks-" + std::to_string(seed) + ".jsonl");
        const SimRun r = Simulate("--mode endless --keeper perfect --seconds 30 --seed " +
                                  std::to_string(seed) + " --trace " + trace.string());
        EXPECT_EQ(r.status, 0) << r.out;
        std::vector<double> out;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            const auto t = nlohmann::json::parse(line);
            if (t.contains("force")) out.push_back(t["force"].get<double>());
        }
        return out;
    };
    const std::vector<double> one = forces(1), two = forces(2), three = forces(3);
    ASSERT_GE(one.size(), 3u);
    EXPECT_EQ(forces(1), one);
    EXPECT_NE(one, two);
    EXPECT_NE(one, three);
    EXPECT_NE(two, three);
    std::filesystem::remove_all(dir);
}

// A simulation on the player's own folder is no start of the game: it counts no launch for the
// rating dialog (which would take the mode button's click from the third start on) and leaves the
// player's reminders and their session timers as the last start made them.
TEST(SimulateTest, ASimulationOnThePlayersFolderIsNoStartOfTheGame) {
    using namespace std::chrono_literals;
    const auto dir = sh::test::MakeTempDir("players");
    const sh::test::TimerStandIns stubs(dir);
    const auto data = dir / "data";
    const std::vector<std::string> env = {"PATH=" + stubs.Path(),
                                          "XDG_RUNTIME_DIR=" + stubs.runtime().string(),
                                          "STUB_LOG=" + stubs.log().string()};
    {
        // The player's second start, with reminders handed to the session's timers.
        sh::test::ScopedEnv path("PATH", stubs.Path());
        sh::test::ScopedEnv xdg("XDG_RUNTIME_DIR", stubs.runtime().string());
        sh::test::ScopedEnv log("STUB_LOG", stubs.log().string());
        sh::App app(sh::test::TestOptions(data));
        sh::LocalNotifications::deliverToSession = true;
        app.world().CreateObject("Services").AddComponent<sh::Notification>();
        app.RunFrames(2);
        ASSERT_TRUE(sh::LocalNotifications::Current().WaitForDelivery(10s));
        sh::PlayerPrefs::SetInt("korvane_rating_play_session_count", 2);
    }
    const auto schedule = [&] { return sh::LocalNotifications(data / "notifications.db").Scheduled(); };
    const auto before = schedule();
    ASSERT_EQ(before.size(), 3u);
    for (const auto& n : before) ASSERT_FALSE(n.timerUnit.empty());
    std::filesystem::remove(stubs.log());

    for (int run = 0; run < 2; ++run) {  // the third start and the fourth
        const auto r = sh::test::RunSafehands(
            dir, {"--data-dir", data.string(), "simulate", "--seconds", "5"}, {.env = env});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_GT(nlohmann::json::parse(r.out)["play_seconds"].get<double>(), 0.0);
    }
    const auto count = sh::test::RunSafehands(
        dir, {"--data-dir", data.string(), "prefs", "get", "korvane_rating_play_session_count"});
    EXPECT_EQ(count.out, "2\n");
    EXPECT_TRUE(stubs.Runs().empty()) << "a simulation ran " << stubs.Runs().front().front();
    const auto after = schedule();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].params.id, before[i].params.id);
        EXPECT_EQ(after[i].dueUnix, before[i].dueUnix);
        EXPECT_EQ(after[i].params.title, before[i].params.title);
        EXPECT_EQ(after[i].timerUnit, before[i].timerUnit);
    }
    std::filesystem::remove_all(dir);
}

TEST(SimulateTest, BadFlagsExitWithStatusTwo) {
    for (const char* args :
         {"--mode golf", "--keeper robot", "--seconds -4", "--fps 0", "--level x", "--bogus"}) {
        // Each call carries one bad flag, so a status of 2 can be put down to it; a crash would
        // show as -1.
        EXPECT_EQ(Simulate(args).status, 2) << args;
    }
}

}  // namespace

// Saved numbers at the top of int: the sums saturate instead of wrapping (and UBSan stays silent in
// the sanitizer build, where an overflow would end the run).
TEST(SimulateTest, HugeSavedNumbersStayInRange) {
    struct Case {
        const char* key;
        const char* value;
        const char* args;
    };
    // Each case puts one saved number at 2147483647, the top of a 32-bit int, and leaves the rest
    // unset, so a failure points at one sum.
    const Case cases[] = {
        {"Coins", "2147483647", "--mode arcade --keeper perfect --seconds 60 --seed 4"},
        {"CurrentLevel", "2147483647", "--mode endless --keeper perfect --seconds 60 --seed 4"},
        {"CurrentEXP", "2147483647", "--mode endless --keeper perfect --seconds 60 --seed 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto dir = sh::test::MakeTempDir("sim-huge");
        const std::string prefix = std::string(SAFEHANDS_BINARY) + " --data-dir " + dir.string();
        // Writes into the same folder that the simulation opens next, so the round starts from
        // this value. Simulate() would not do here, as it makes an empty folder of its own.
        ASSERT_EQ(std::system((prefix + " prefs set " + c.key + " " + c.value).c_str()), 0);
        SimRun r;
        FILE* p = popen((prefix + " simulate " + c.args + " 2>/dev/null").c_str(), "r");
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
        const int raw = pclose(p);
        ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << r.out;
        auto j = nlohmann::json::parse(r.out);
        EXPECT_GE(j["total_coins"].get<int>(), 0);
        EXPECT_GE(j["exp"].get<int>(), 0);
        EXPECT_GE(j["level"].get<int>(), 0);
        // Staying positive is not enough for the level: a saved 2147483647 has to come out as a
        // million at most.
        EXPECT_LE(j["level"].get<int>(), 1000000);
        if (std::string(c.key) == "Coins") {
            // Coins were collected on top of a full purse and the total has not moved, so the sum
            // did reach the limit and was held there.
            EXPECT_GT(j["collected_coins"].get<int>(), 0);
            EXPECT_EQ(j["total_coins"].get<int>(), 2147483647);
        }
        std::filesystem::remove_all(dir);
    }
}

// A killed simulation leaves its scratch save behind; the next one clears what nobody uses.
TEST(SimulateTest, StaleScratchFoldersAreRemovedByTheNextRun) {
    namespace fs = std::filesystem;
    const fs::path tmp = sh::test::MakeTempDir("sim-tmp");
    const fs::path stale = tmp / "safehands-sim-1-1", young = tmp / "safehands-sim-2-2",
                   busy = tmp / "safehands-sim-3-3", outside = tmp / "outside",
                   link = tmp / "safehands-sim-4-4", others = tmp / "safehands-sim-5-5";
    for (const fs::path& d : {stale, young, busy, outside, others}) {
        fs::create_directories(d);
        std::ofstream(d / "prefs.db") << "x";
    }
    fs::create_directory_symlink(outside, link);
    sh::DataFolderLock inUse(busy);
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const fs::path& d : {stale, busy, outside, others}) fs::last_write_time(d, old);
    // Another user's folder is theirs to clean, stale or not.
    const bool otherUser = geteuid() == 0 && chown(others.c_str(), 65534, 65534) == 0;
    if (!otherUser) fs::remove_all(others);

    const std::string cmd = "TMPDIR=" + tmp.string() + " " + SAFEHANDS_BINARY +
                            " simulate --seconds 2 --keeper none >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(young / "prefs.db"));
    EXPECT_TRUE(fs::exists(busy / "prefs.db"));
    EXPECT_TRUE(fs::exists(outside / "prefs.db"));
    if (otherUser) {
        EXPECT_TRUE(fs::exists(others / "prefs.db"));
    }
    int left = 0;
    for (const auto& entry : fs::directory_iterator(tmp))
        left += entry.path().filename().string().starts_with("safehands-sim-");
    EXPECT_EQ(left, otherUser ? 4 : 3) << "the run's own scratch folder goes too";
    fs::remove_all(tmp);
}

// Another user plants links named as the next runs' scratch folders would be, pointing at a save of
// theirs choosing; a simulation never plays on one of them.
TEST(SimulateTest, PlantedLinksAreNeverTakenForTheScratchFolder) {
    namespace fs = std::filesystem;
    const fs::path tmp = sh::test::MakeTempDir("sim-links");
    const fs::path save = tmp / "players-save";
    ASSERT_EQ(std::system((std::string(SAFEHANDS_BINARY) + " --data-dir " + save.string() +
                           " prefs set Coins 1000 >/dev/null 2>&1")
                              .c_str()),
              0);
    const auto before = fs::last_write_time(save / "prefs.db");
    // The pids the next processes are likely to get.
    long last = 0;
    std::ifstream("/proc/sys/kernel/ns_last_pid") >> last;
    ASSERT_GT(last, 0);
    for (long pid = last + 1; pid <= last + 300; ++pid) {
        fs::create_directory_symlink(save, tmp / ("safehands-sim-" + std::to_string(pid) + "-1"));
    }
    const std::string cmd = "TMPDIR=" + tmp.string() + " " + SAFEHANDS_BINARY +
                            " simulate --seconds 20 --seed 1 --keeper perfect --mode endless >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(fs::last_write_time(save / "prefs.db"), before);
    std::string coins(16, '\0');
    FILE* get = popen((std::string(SAFEHANDS_BINARY) + " --data-dir " + save.string() + " prefs get Coins").c_str(),
                      "r");
    ASSERT_NE(get, nullptr);
    coins.resize(std::fread(coins.data(), 1, coins.size(), get));
    pclose(get);
    EXPECT_EQ(coins, "1000\n");
    int links = 0;
    for (const auto& entry : fs::directory_iterator(tmp)) links += fs::is_symlink(entry.symlink_status());
    EXPECT_EQ(links, 300) << "the planted links are left alone";
    fs::remove_all(tmp);
}

// A pipe where the terms should be would block a plain read for ever; the round goes on untranslated.
TEST(SimulateTest, APipeInPlaceOfTheTermsDoesNotHoldTheGameUp) {
    namespace fs = std::filesystem;
    const fs::path assets = sh::test::MakeTempDir("sim-fifo");
    fs::create_directories(assets / "i18n");
    // Nobody ever writes to this pipe, so a plain open for reading would wait without end.
    ASSERT_EQ(mkfifo((assets / "i18n" / "terms.csv").c_str(), 0600), 0);
    // If the game does hang, timeout ends it after 120 seconds with status 124, and the check for
    // 0 fails instead of the test standing still.
    const std::string cmd = "SAFEHANDS_ASSETS=" + assets.string() + " timeout 120 " + SAFEHANDS_BINARY +
                            " --data-dir " + (assets / "data").string() +
                            " simulate --seconds 5 --keeper none >/dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
    std::ifstream log(assets / "data" / "safehands.log");
    const std::string text{std::istreambuf_iterator<char>(log), {}};
    // The log line shows that the game did come upon the pipe and refused it, rather than never
    // looking there.
    EXPECT_NE(text.find("not a regular file"), std::string::npos);
    fs::remove_all(assets);
}

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestApp.h"
#include "app/RunSafehands.h"
#include "platform/engine/Application.h"

namespace sh {
namespace {
namespace fs = std::filesystem;

using Result = test::RunResult;

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = test::MakeTempDir("cli"); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Runs the real binary; `env` entries ("NAME=value") are added to the child's environment.
    Result Safehands(std::vector<std::string> args, std::vector<std::string> env = {}) {
        return test::RunSafehands(dir_, std::move(args), {std::move(env)});
    }
    // The same with --data-dir pointing at this test's folder.
    Result Prefs(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", data().string(), "prefs"});
        return Safehands(std::move(args));
    }
    fs::path data() const { return dir_ / "data"; }

    fs::path dir_;
};

TEST_F(CliTest, VersionAndHelp) {
    const Result version = Safehands({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "safehands " + Application::version() + "\n");

    const Result help = Safehands({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"--data-dir", "--lang", "--seed", "--developer", "prefs"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
}

TEST_F(CliTest, PrefsSetGetListRoundTrip) {
    EXPECT_EQ(Prefs({"set", "Coins", "120"}).status, 0);
    EXPECT_EQ(Prefs({"set", "Volume", "0.75", "--float"}).status, 0);
    EXPECT_EQ(Prefs({"set", "--string", "Name", "O'Brien; DROP TABLE prefs"}).status, 0);
    EXPECT_EQ(Prefs({"set", "Debt", "-5"}).status, 0);  // a negative number is a value, not a flag

    const Result list = Prefs({"list"});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out,
              "Coins int 120\nDebt int -5\nName string O'Brien; DROP TABLE prefs\nVolume float 0.75\n");

    const Result get = Prefs({"get", "Coins"});
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, "120\n");

    const Result missing = Prefs({"get", "Nope"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("Nope"), std::string::npos);
}

TEST_F(CliTest, BadUsageExitsTwoAndSavesNothing) {
    ASSERT_EQ(Prefs({"set", "Coins", "120"}).status, 0);
    const std::vector<std::vector<std::string>> cases = {
        {"--data-dir", data().string(), "prefs", "set", "Coins", "12abc"},
        {"--data-dir", data().string(), "prefs", "set", "Coins", "99999999999"},
        {"--data-dir", data().string(), "prefs", "set", "Coins", "1.5"},
        {"--data-dir", data().string(), "prefs", "set", "Coins", "nan", "--float"},
        {"--data-dir", data().string(), "prefs", "set", "Coins", "1", "--double"},
        {"--data-dir", data().string(), "prefs", "set", "Coins"},
        {"--data-dir", data().string(), "prefs", "frob"},
        {"--data-dir", data().string(), "--bogus", "prefs", "list"},
        {"--data-dir", data().string(), "--seed", "x", "prefs", "list"},
        {"--data-dir"},
        {"frob"},
        {""},
        {"--data-dir", data().string(), "--size", "abc"},
        {"--data-dir", data().string(), "play", "--size", "10x10"},
        {"--data-dir", data().string(), "--size=99999999999x720"},
        {"--data-dir", data().string(), "--size", "1280x-720"},
        {"--data-dir", data().string(), "--fullscreen", "--bogus"},
        {"--data-dir", data().string(), "simulate", "--seconds", "1e9"},
        {"--data-dir", data().string(), "simulate", "--seconds", "0"},
        {"--data-dir", data().string(), "simulate", "--fps", "0.5"},
        {"--data-dir", data().string(), "simulate", "--fps", "1001"},
    };
    for (const auto& args : cases) {
        const Result run = Safehands(args);
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_EQ(run.status, 2) << joined;
        EXPECT_NE(run.err, "") << joined;
    }
    EXPECT_EQ(Prefs({"list"}).out, "Coins int 120\n");
}

TEST_F(CliTest, ABadSizeNamesTheAllowedRangeAndPlayFlagsWorkWithoutTheWordPlay) {
    const Result bad = Safehands({"--data-dir", data().string(), "--size", "10x10"});
    EXPECT_NE(bad.err.find("64 to 16384"), std::string::npos) << bad.err;
    // Without a display the game itself says it cannot open a window: the flags were taken.
    for (const char* flag : {"--size=1920x1080", "--fullscreen"}) {
        const Result run = Safehands({"--data-dir", data().string(), flag}, {"DISPLAY=:9999"});
        EXPECT_EQ(run.status, 1) << flag;
        EXPECT_NE(run.err.find("cannot open a window"), std::string::npos) << flag << ": " << run.err;
    }
}

TEST_F(CliTest, AnUnusableFolderOrTraceFileExitsOne) {
    std::ofstream(dir_ / "a-file") << "x";
    const std::string file = (dir_ / "a-file").string();
    const std::vector<std::vector<std::string>> cases = {
        {"--data-dir", file, "prefs", "list"},
        {"--data-dir", file, "simulate", "--seconds", "1"},
        {"simulate", "--data-dir", file, "--seconds", "1"},
        {"--data-dir", data().string(), "simulate", "--seconds", "1", "--trace", dir_.string()},
        {"--data-dir", data().string(), "simulate", "--seconds", "1", "--trace", file + "/kicks.jsonl"},
    };
    for (const auto& args : cases) {
        const Result run = Safehands(args);
        EXPECT_EQ(run.status, 1) << args[1] << " " << args.back();
        EXPECT_NE(run.err, "");
    }
}

TEST_F(CliTest, ARelativeXdgDataHomeIsIgnored) {
    const fs::path home = dir_ / "home";
    const std::string relative = "relative-xdg-" + dir_.filename().string();
    ASSERT_EQ(
        Safehands({"prefs", "set", "Coins", "7"}, {"XDG_DATA_HOME=" + relative, "HOME=" + home.string()})
            .status,
        0);
    EXPECT_TRUE(fs::exists(home / ".local/share/safehands/prefs.db"));
    EXPECT_FALSE(fs::exists(fs::current_path() / relative));
}

TEST_F(CliTest, SavedDataLivesUnderXdgDataHomeAndDamageIsReported) {
    const fs::path xdg = dir_ / "xdg";
    ASSERT_EQ(Safehands({"prefs", "set", "Coins", "7"}, {"XDG_DATA_HOME=" + xdg.string()}).status, 0);
    EXPECT_TRUE(fs::exists(xdg / "safehands" / "prefs.db"));
    EXPECT_TRUE(fs::exists(xdg / "safehands" / "safehands.log"));

    fs::create_directories(data());
    std::ofstream(data() / "prefs.db") << "not a database at all, not even close";
    const Result list = Prefs({"list"});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "");
    EXPECT_NE(list.err.find("prefs.db.corrupt-"), std::string::npos) << list.err;
}

}  // namespace
}  // namespace sh

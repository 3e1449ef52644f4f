/*
 * Drives the built program as a child process and judges it from outside, by its exit status, its
 * output and the files it leaves. Success is 0, a missing key or a run that cannot do its work is
 * 1, and wrong usage is 2. Each test has its own temporary folder, and one run hands its results
 * to the next through files, so the order of commands within a test matters. Prefs builds on
 * Safehands and keeps the saved data in that folder, while the tests of default locations pass
 * their own environment to Safehands.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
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
        // With an error_code, a folder that cannot be removed is reported there instead of
        // throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Runs the real binary; `env` entries ("NAME=value") are added to the child's environment.
    Result Safehands(std::vector<std::string> args, std::vector<std::string> env = {}) {
        return test::RunSafehands(dir_, std::move(args), {std::move(env)});
    }
    // The same with --data-dir pointing at this test's folder.
    Result Prefs(std::vector<std::string> args) {
        // The folder and the command go in front, so "set Coins 120" is run as "--data-dir", the
        // folder, then "prefs set Coins 120".
        args.insert(args.begin(), {"--data-dir", data().string(), "prefs"});
        return Safehands(std::move(args));
    }
    // Just a path: the fixture does not create the folder, so a test that writes into it directly
    // must make it first.
    fs::path data() const { return dir_ / "data"; }

    fs::path dir_;
};

// Every "--flag" a text names, once each.
std::set<std::string> FlagsIn(const std::string& text) {
    std::set<std::string> flags;
    // A match starts and ends with a letter, so "--size=1920x1080" gives "--size", a trailing
    // comma or hyphen is left out, and "-h" is not matched. The iterator keeps a pointer to the
    // expression, which therefore has to outlive the loop.
    static const std::regex flag(R"(--[a-z][a-z-]*[a-z])");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), flag); it != std::sregex_iterator(); ++it) {
        flags.insert(it->str());
    }
    return flags;
}

TEST_F(CliTest, VersionAndHelpAndTheManPageNameTheSameFlags) {
    const Result version = Safehands({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "safehands " + Application::version() + "\n");

    const Result help = Safehands({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(Safehands({"-h"}).out, help.out);
    for (const char* word :
         {"houseads check URL", "notifications", "arcade|endless|store", "-h, --help", "--developer"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
    // Each command answers its own --help (and -h) with its flags, which the overall help lists too.
    std::set<std::string> commandFlags;
    for (const char* command : {"play", "simulate", "prefs", "houseads", "notifications"}) {
        for (const char* ask : {"--help", "-h"}) {
            const Result r = Safehands({command, ask});
            EXPECT_EQ(r.status, 0) << command << " " << ask << ": " << r.err;
            EXPECT_NE(r.out.find(std::string("safehands [global flags] ") + command), std::string::npos)
                << r.out;
            for (const std::string& f : FlagsIn(r.out)) {
                commandFlags.insert(f);
                EXPECT_NE(help.out.find(f), std::string::npos) << f << " of " << command;
            }
        }
    }
    // If FlagsIn found nothing, the loop above would pass without checking a flag; two known flags
    // rule that out.
    EXPECT_TRUE(commandFlags.count("--run-timeout") && commandFlags.count("--no-adverts")) << help.out;

    // The man page names exactly the flags --help names.
    std::string man =
        test::ReadWhole(std::filesystem::path(SAFEHANDS_SOURCE_DIR) / "packaging/safehands.6.in");
    // The page's source writes a hyphen as \-, so "\-\-help" holds no "--" for FlagsIn to find
    // until this replacement. The comparison of sets then works both ways: a flag missing from
    // either text fails.
    man = std::regex_replace(man, std::regex(R"(\\-)"), "-");
    EXPECT_EQ(FlagsIn(man), FlagsIn(help.out));
    for (const char* section :
         {".SH ENVIRONMENT", ".SH FILES", ".SH SEE ALSO", "SAFEHANDS_ASSETS", "SAFEHANDS_DEPLOYMENT",
          "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        EXPECT_NE(man.find(section), std::string::npos) << section;
    }
}

TEST_F(CliTest, OnlyTheGamesLanguagesAreTaken) {
    // A region and an encoding may follow the language, joined by an underscore or a hyphen.
    for (const char* code : {"en", "zh", "ko", "zh_CN.UTF-8", "ko-KR"}) {
        EXPECT_EQ(Safehands({"--data-dir", data().string(), "--lang", code, "prefs", "list"}).status, 0)
            << code;
    }
    for (const char* code : {"xx", "de", "ja"}) {
        const Result r = Safehands({"--lang", code, "prefs", "list"});
        EXPECT_EQ(r.status, 2) << code;
        EXPECT_NE(r.err.find("en, zh or ko"), std::string::npos) << r.err;
    }
}

TEST_F(CliTest, PrefsSetGetListRoundTrip) {
    EXPECT_EQ(Prefs({"set", "Coins", "120"}).status, 0);
    EXPECT_EQ(Prefs({"set", "Volume", "0.75", "--float"}).status, 0);
    // The quote and the semicolon must come back as typed; pasted unescaped into an SQL statement,
    // the quote would end the value early. The type flag is taken before the key here and after
    // the value above.
    EXPECT_EQ(Prefs({"set", "--string", "Name", "O'Brien; DROP TABLE prefs"}).status, 0);
    EXPECT_EQ(Prefs({"set", "Debt", "-5"}).status, 0);  // a negative number is a value, not a flag

    const Result list = Prefs({"list"});
    EXPECT_EQ(list.status, 0);
    // The list is ordered by key and not by time of writing: Debt was set last and comes second.
    EXPECT_EQ(list.out,
              "Coins int 120\nDebt int -5\nName string O'Brien; DROP TABLE prefs\nVolume float 0.75\n");

    const Result get = Prefs({"get", "Coins"});
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, "120\n");

    const Result missing = Prefs({"get", "Nope"});
    // A missing key leaves standard output empty, so a script cannot take the message for a value.
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("Nope"), std::string::npos);
}

TEST_F(CliTest, BadUsageExitsTwoAndSavesNothing) {
    ASSERT_EQ(Prefs({"set", "Coins", "120"}).status, 0);
    // Besides unknown words and missing values, the table holds numbers that are well formed but
    // not acceptable: 99999999999 is beyond a 32-bit int, whose largest value is 2147483647, 1.5
    // is no integer and --float is absent, nan is refused even with --float, and 0.5 and 1001 fall
    // outside the frame rates simulate takes.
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
    // Several cases try to write Coins, so the first value standing alone shows that none of them
    // was saved, even in part.
    EXPECT_EQ(Prefs({"list"}).out, "Coins int 120\n");
}

TEST_F(CliTest, ABadSizeNamesTheAllowedRangeAndPlayFlagsWorkWithoutTheWordPlay) {
    const Result bad = Safehands({"--data-dir", data().string(), "--size", "10x10"});
    EXPECT_NE(bad.err.find("64 to 16384"), std::string::npos) << bad.err;
    // Without a display the game itself says it cannot open a window: the flags were taken.
    for (const char* flag : {"--size=1920x1080", "--fullscreen"}) {
        // The exit status tells two failures apart: 2 would mean the flag was refused, 1 that the
        // run got as far as opening the window.
        const Result run = Safehands({"--data-dir", data().string(), flag}, {"DISPLAY=:9999"});
        EXPECT_EQ(run.status, 1) << flag;
        EXPECT_NE(run.err.find("cannot open a window"), std::string::npos) << flag << ": " << run.err;
    }
}

TEST_F(CliTest, AnUnusableFolderOrTraceFileExitsOne) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // child process meets it. A plain file cannot serve as a folder, nor can anything be created
    // beneath it.
    std::ofstream(dir_ / "a-file") << "x";
    const std::string file = (dir_ / "a-file").string();
    // Nobody reads it: opened for writing, it would wait for a reader for ever.
    const std::string fifo = (dir_ / "kicks.fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--data-dir", file, "prefs", "list"}, ""},
        {{"--data-dir", file, "simulate", "--seconds", "1"}, ""},
        {{"simulate", "--data-dir", file, "--seconds", "1"}, ""},
        {{"--data-dir", data().string(), "simulate", "--seconds", "1", "--trace", dir_.string()},
         "is a folder"},
        {{"--data-dir", data().string(), "simulate", "--seconds", "1", "--trace", file + "/kicks.jsonl"}, ""},
        {{"--data-dir", data().string(), "simulate", "--seconds", "1", "--trace", fifo}, "is a FIFO"},
        {{"--data-dir", data().string(), "simulate", "--seconds", "1", "--trace", "/dev/null"},
         "is a character device"},
    };
    for (const auto& c : cases) {
        const Result run = Safehands(c.args);
        EXPECT_EQ(run.status, 1) << c.args[1] << " " << c.args.back();
        EXPECT_NE(run.err, "");
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(data() / "prefs.db")) << "a refused trace is refused before the round";
}

TEST_F(CliTest, ARelativeXdgDataHomeIsIgnored) {
    const fs::path home = dir_ / "home";
    // The name includes that of the temporary folder, so something left in the current folder by
    // another test is not mistaken for this run's.
    const std::string relative = "relative-xdg-" + dir_.filename().string();
    ASSERT_EQ(
        Safehands({"prefs", "set", "Coins", "7"}, {"XDG_DATA_HOME=" + relative, "HOME=" + home.string()})
            .status,
        0);
    EXPECT_TRUE(fs::exists(home / ".local/share/safehands/prefs.db"));
    EXPECT_FALSE(fs::exists(fs::current_path() / relative));
}

TEST_F(CliTest, SavedDataLivesUnderXdgDataHomeAndDamageIsReported) {
    const fs::path xdg = dir_ / "xdg", home = dir_ / "home";
    // XDG_STATE_HOME and XDG_CACHE_HOME are listed without a value; the log check below depends on
    // the child not having an XDG_STATE_HOME from outside.
    ASSERT_EQ(
        Safehands({"prefs", "set", "Coins", "7"}, {"XDG_DATA_HOME=" + xdg.string(), "HOME=" + home.string(),
                                                   "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            .status,
        0);
    EXPECT_TRUE(fs::exists(xdg / "safehands" / "prefs.db"));
    // The log is state, not data: ~/.local/state without XDG_STATE_HOME.
    EXPECT_TRUE(fs::exists(home / ".local/state/safehands/safehands.log"));
    EXPECT_FALSE(fs::exists(xdg / "safehands" / "safehands.log"));

    // The run above saved under xdg, so this folder has yet to be made, and opening a file for
    // writing does not create its folder.
    fs::create_directories(data());
    std::ofstream(data() / "prefs.db") << "not a database at all, not even close";
    const Result list = Prefs({"list"});
    // Damage does not stop the command: it lists an empty store, exits 0 and reports the damaged
    // file on standard error.
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "");
    EXPECT_NE(list.err.find("prefs.db.corrupt-"), std::string::npos) << list.err;
}

TEST_F(CliTest, AnOlderLogAndPictureCacheMoveToTheXdgFoldersOnceAndNothingIsOverwritten) {
    const fs::path data = dir_ / "xdg-data" / "safehands", state = dir_ / "xdg-state" / "safehands",
                   cache = dir_ / "xdg-cache" / "safehands";
    const std::vector<std::string> env = {"XDG_DATA_HOME=" + (dir_ / "xdg-data").string(),
                                          "XDG_STATE_HOME=" + (dir_ / "xdg-state").string(),
                                          "XDG_CACHE_HOME=" + (dir_ / "xdg-cache").string()};
    // The test makes just the old folder; the state and cache folders are left for the run to
    // create when it moves the files.
    fs::create_directories(data);
    std::ofstream(data / "safehands.log") << "a line from an older version\n";
    std::ofstream(data / "kvad.png") << "the advert picture";
    ASSERT_EQ(Safehands({"prefs", "list"}, env).status, 0);
    EXPECT_FALSE(fs::exists(data / "safehands.log"));
    EXPECT_FALSE(fs::exists(data / "kvad.png"));
    EXPECT_EQ(test::ReadWhole(cache / "kvad.png"), "the advert picture");
    const std::string log = test::ReadWhole(state / "safehands.log");
    // rfind limited to position 0 tests for a prefix: the old line must come first, and the run
    // may add its own after it.
    EXPECT_EQ(log.rfind("a line from an older version\n", 0), 0u) << log;

    // A file already in the new place wins; the old one stays where it was.
    std::ofstream(data / "kvad.png") << "another picture";
    ASSERT_EQ(Safehands({"prefs", "list"}, env).status, 0);
    EXPECT_EQ(test::ReadWhole(cache / "kvad.png"), "the advert picture");
    EXPECT_EQ(test::ReadWhole(data / "kvad.png"), "another picture");

    // A data folder given by hand keeps its own log and cache (tests, simulations, portable installs).
    ASSERT_EQ(Safehands({"--data-dir", this->data().string(), "prefs", "list"}, env).status, 0);
    // The environment still names the XDG folders, so the flag has to win over them. The local
    // variable data hides the method of that name, hence this->.
    EXPECT_TRUE(fs::exists(this->data() / "safehands.log"));
}

}  // namespace
}  // namespace sh

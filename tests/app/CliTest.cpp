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
#include "platform/engine/Application.h"

namespace sh {
namespace {
namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out, err;
};

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = test::MakeTempDir("cli"); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Runs the real binary; `env` entries ("NAME=value") are added to the child's environment.
    Result Safehands(std::vector<std::string> args, std::vector<std::string> env = {}) {
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        const pid_t child = fork();
        if (child == 0) {
            for (std::string& e : env) putenv(e.data());
            std::FILE* o = std::freopen(out.c_str(), "w", stdout);
            std::FILE* e = std::freopen(err.c_str(), "w", stderr);
            if (!o || !e) _exit(127);
            std::vector<char*> argv{const_cast<char*>(SAFEHANDS_BINARY)};
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(SAFEHANDS_BINARY, argv.data());
            _exit(127);
        }
        Result run;
        int status = 0;
        if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
            run.status = WEXITSTATUS(status);
        run.out = Read(out);
        run.err = Read(err);
        return run;
    }
    // The same with --data-dir pointing at this test's folder.
    Result Prefs(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", data().string(), "prefs"});
        return Safehands(std::move(args));
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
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
    for (const char* word : {"--data-dir", "--lang", "--seed", "prefs"}) {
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

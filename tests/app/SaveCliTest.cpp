// The command line when saving goes wrong: every write that did not land says so with status 1,
// nothing outside the game's control is taken for damage, and one game owns a data folder.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestApp.h"
#include "app/RunSafehands.h"
#include "platform/prefs/DataFolderLock.h"

namespace sh {
namespace {
namespace fs = std::filesystem;

// Each test works in a fresh temporary folder. The save lives in its data subfolder, while the
// captured stdout and stderr files sit beside it, so a test can delete the save without touching
// the output, and listing the data folder shows only what the program left there.
class SaveCliTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = test::MakeTempDir("savecli"); }
    void TearDown() override {
        // The error_code form keeps a failed cleanup from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    test::RunResult Run(std::vector<std::string> args, test::RunSettings settings = {}) {
        return test::RunSafehands(dir_, std::move(args), std::move(settings));
    }
    // Puts the data folder and the subcommand in front of the caller's words: {"get", "Coins"}
    // runs as --data-dir <data> prefs get Coins. Tests that need another subcommand or no data
    // folder call Run directly.
    test::RunResult Prefs(std::vector<std::string> args, test::RunSettings settings = {}) {
        args.insert(args.begin(), {"--data-dir", data().string(), "prefs"});
        return Run(std::move(args), std::move(settings));
    }
    // Changes the save through a separate connection, behind the game's back. A failed open leaves
    // only this helper, not the test that called it. The error text stays null on success and
    // belongs to SQLite otherwise, hence sqlite3_free, which accepts null.
    void Sql(const std::string& sql) {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open((data() / "prefs.db").c_str(), &handle), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(handle);
    }
    // A save judged damaged would show up here under a name containing ".corrupt-". The iterator
    // throws when the folder does not exist, so a set must have created it first.
    bool MovedAside() {
        for (const auto& entry : fs::directory_iterator(data())) {
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
        }
        return false;
    }
    fs::path data() const { return dir_ / "data"; }

    fs::path dir_;
};

// Each case saves 120, puts one obstacle in the way, tries to overwrite the value, and then reads
// it back in a new process once the lock and the size limit are gone.
TEST_F(SaveCliTest, ASetThatDoesNotLandExitsOneWithTheReasonAndKeepsTheOldValue) {
    // The three gaps take the rest of the value column with any further columns, the table
    // options, and the values for those further columns. With ", owner TEXT NOT NULL", "" and ",
    // 'me'" the row becomes ('Coins', 'int', 120, 'me').
    constexpr const char* kRecreate =
        "DROP TABLE prefs; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value%s)%s; "
        "INSERT INTO prefs VALUES('Coins', 'int', 120%s);";
    auto recreate = [&](const char* column, const char* options, const char* extra) {
        char sql[512];
        std::snprintf(sql, sizeof sql, kRecreate, column, options, extra);
        return std::string(sql);
    };
    struct Case {
        const char* name;
        std::string sql;  // run on the save before the set
        bool headerByte;  // the file's write version raised past what SQLite writes
        bool locked;      // another program holds the write lock the whole time
        long long fileSizeLimit;
        std::vector<std::string> set;
        const char* reason;
    };
    // The schema cases let SQLite open the file normally and refuse only the write: 0.5 does not
    // fit a strict INTEGER column, or a rule on the table rejects the row. The last case expects
    // just the key, so it pins no SQLite wording.
    const std::vector<Case> cases = {
        {"STRICT table",
         recreate(" INTEGER", " STRICT", ""),
         false,
         false,
         -1,
         {"Coins", "0.5", "--float"},
         "cannot store REAL value"},
        {"extra NOT NULL column",
         recreate(", owner TEXT NOT NULL", "", ", 'me'"),
         false,
         false,
         -1,
         {"Coins", "5"},
         "NOT NULL"},
        {"aborting trigger",
         "CREATE TRIGGER keep BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'coins are kept'); END;",
         false,
         false,
         -1,
         {"Coins", "5"},
         "coins are kept"},
        {"changed header byte", "", true, false, -1, {"Coins", "5"}, "readonly"},
        {"lock held by another program", "", false, true, -1, {"Coins", "5"}, "locked"},
        // Room for the output, not for a page of the log.
        {"disk nearly full", "", false, false, 4100, {"Coins", "5"}, "Coins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts over with a new save, or the previous case's table, trigger or header byte would
        // also decide this one.
        fs::remove_all(data());
        ASSERT_EQ(Prefs({"set", "Coins", "120"}).status, 0);
        if (!c.sql.empty()) Sql(c.sql);
        if (c.headerByte) {
            // Opening for both reading and writing keeps the file's content; writing alone would
            // truncate it.
            std::fstream file(data() / "prefs.db", std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(18);
            file.put(3);
        }
        // Stays null unless the case needs a lock, and closing a null handle does nothing.
        sqlite3* other = nullptr;
        if (c.locked) {
            ASSERT_EQ(sqlite3_open((data() / "prefs.db").c_str(), &other), SQLITE_OK);
            // IMMEDIATE takes the write lock at once, without a statement that writes. Closing the
            // connection after the set ends the transaction, so the later get meets no lock.
            ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        std::vector<std::string> args = {"set"};
        args.insert(args.end(), c.set.begin(), c.set.end());
        const test::RunResult set = Prefs(args, {{}, c.fileSizeLimit});
        sqlite3_close(other);

        EXPECT_EQ(set.status, 1) << set.err;
        EXPECT_NE(set.err.find(c.reason), std::string::npos) << set.err;
        EXPECT_NE(set.err.find("Coins"), std::string::npos) << set.err;
        const test::RunResult get = Prefs({"get", "Coins"});
        EXPECT_EQ(get.out, "120\n") << get.err;
        EXPECT_FALSE(MovedAside());
    }
}

// The lock is taken in the test process and the commands run as children, so the refusal has to
// work between processes. Commands that write are turned away, while a listing still works.
TEST_F(SaveCliTest, OneGamePerDataFolder) {
    ASSERT_EQ(Prefs({"set", "Coins", "100"}).status, 0);
    {
        // Held to the end of this block; its release is what lets the last set succeed.
        DataFolderLock game(data());  // a running game, as far as the folder can tell
        ASSERT_TRUE(game.held());
        const std::string folder = data().string();
        // Overriding the display keeps the machine's own screen out of the result: the lock must
        // be the reason given.
        const test::RunResult play = Run({"--data-dir", folder, "play"}, {{"DISPLAY=:9999"}});
        EXPECT_EQ(play.status, 1);
        EXPECT_NE(play.err.find("already running"), std::string::npos) << play.err;

        const test::RunResult sim = Run({"--data-dir", folder, "simulate", "--seconds", "1"});
        EXPECT_EQ(sim.status, 1);
        EXPECT_NE(sim.err.find("in use"), std::string::npos) << sim.err;

        const test::RunResult set = Prefs({"set", "Coins", "5"});
        EXPECT_EQ(set.status, 1);
        EXPECT_NE(set.err.find("in use"), std::string::npos) << set.err;
        // Still 100, so the refused set of 5 wrote nothing.
        const test::RunResult list = Prefs({"list"});
        EXPECT_EQ(list.status, 0);
        EXPECT_EQ(list.out, "Coins int 100\n");
    }
    EXPECT_EQ(Prefs({"set", "Coins", "5"}).status, 0);
    EXPECT_EQ(Prefs({"get", "Coins"}).out, "5\n");
}

// With HOME and XDG_DATA_HOME removed and no --data-dir given, TMPDIR is what remains, and it
// names either nothing or a plain file.
TEST_F(SaveCliTest, NoTemporaryFolderIsAnErrorNotACrash) {
    std::ofstream(dir_ / "a-file") << "x";
    for (const fs::path& tmp : {dir_ / "missing", dir_ / "a-file"}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"prefs", "set", "Coins", "1"}, {"simulate", "--seconds", "1"}}) {
            SCOPED_TRACE(tmp.filename().string() + " " + args[0]);
            const test::RunResult run = Run(args, {{"HOME", "XDG_DATA_HOME", "TMPDIR=" + tmp.string()}});
            // An abort would give -1 here, since RunResult has an exit status only for a normal
            // exit.
            EXPECT_EQ(run.status, 1);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(run.err.rfind("safehands: ", 0), 0u) << run.err;
            EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
        }
    }
}

// Real mounts where the machine allows them (root, mount namespaces): a read-only one and a full one.
TEST_F(SaveCliTest, ReadOnlyAndFullMountsKeepTheValues) {
    if (std::system("unshare -m true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespaces here";
    const std::string bin = SAFEHANDS_BINARY, mount = (dir_ / "mnt").string(), d = mount + "/d";
    fs::create_directories(mount);
    // Saves 120, fills the 1 MB mount until dd fails, tries 5, frees the space and lists, then
    // remounts read-only, lists and tries 6. Exit code 77 marks a refused mount. The text is
    // wrapped in single quotes below, so it cannot contain one itself.
    const std::string script = "set -u; mount -t tmpfs -o size=1m tmpfs " + mount + " || exit 77; " +  //
                               bin + " --data-dir " + d + " prefs set Coins 120 >/dev/null; " +        //
                               "dd if=/dev/zero of=" + mount + "/fill bs=4k >/dev/null 2>&1; " +       //
                               bin + " --data-dir " + d +
                               " prefs set Coins 5 2>/dev/null; echo full-set=$?; " + "rm " + mount +
                               "/fill; " + bin + " --data-dir " + d + " prefs list; " +       //
                               "mount -o remount,ro " + mount + "; " +                        //
                               bin + " --data-dir " + d + " prefs list; echo ro-list=$?; " +  //
                               bin + " --data-dir " + d + " prefs set Coins 6 2>/dev/null; echo ro-set=$?; " +
                               "ls " + d + " | grep -c corrupt";
    // The mount belongs to the new namespace and vanishes with its shell, leaving a plain folder
    // to clean up. The output goes outside the mount, where the full disk cannot cut it short.
    const std::string command = "unshare -m sh -c '" + script + "' > " + (dir_ / "out").string() + " 2>&1";
    const int status = std::system(command.c_str());
    // Other codes are not examined, because grep -c exits with 1 when it counts 0.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount a tmpfs here";
    // Both listings show 120, one after the full disk and one on the read-only mount; the final 0
    // counts the files set aside.
    EXPECT_EQ(test::ReadWhole(dir_ / "out"),
              "full-set=1\nCoins int 120\nCoins int 120\nro-list=0\nro-set=1\n0\n");
}

}  // namespace
}  // namespace sh

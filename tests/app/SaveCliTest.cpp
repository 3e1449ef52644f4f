// The command line when saving goes wrong: every write that did not land says so with status 1,
// nothing outside the game's control is taken for damage, and one game owns a data folder.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <pwd.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "TestApp.h"
#include "app/RunSafehands.h"
#include "platform/engine/Application.h"
#include "platform/prefs/DataFolderLock.h"

namespace sh {
namespace {
namespace fs = std::filesystem;

// Every command runs in a child process, so one command reaches the next only through the files
// under data(). The captured stdout and stderr lie in dir_ beside that folder, which lets a test
// wipe data() between cases without touching them. SetUp does not create data(); the first command
// that saves, or the test itself, has to.
class SaveCliTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = test::MakeTempDir("savecli"); }
    void TearDown() override {
        // The overload with an error code keeps a failed removal from throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    test::RunResult Run(std::vector<std::string> args, test::RunSettings settings = {}) {
        return test::RunSafehands(dir_, std::move(args), std::move(settings));
    }
    // Puts the global option and the subcommand in front of the arguments: {"get", "Coins"} runs
    // as "--data-dir <dir_>/data prefs get Coins".
    test::RunResult Prefs(std::vector<std::string> args, test::RunSettings settings = {}) {
        args.insert(args.begin(), {"--data-dir", data().string(), "prefs"});
        return Run(std::move(args), std::move(settings));
    }
    // Changes the save behind the program's back, through SQLite directly. prefs.db has to exist
    // already, since sqlite3_open would otherwise create an empty database. A failed ASSERT leaves
    // this helper but not the calling test.
    void Sql(const std::string& sql) {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open((data() / "prefs.db").c_str(), &handle), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        // The message is allocated by SQLite and stays null on success; sqlite3_free accepts null.
        sqlite3_free(error);
        sqlite3_close(handle);
    }
    // True once a file in the data folder has ".corrupt-" in its name, the sign that a save was
    // taken for damaged. The folder must exist, because directory_iterator throws on a missing
    // one.
    bool MovedAside() {
        for (const auto& entry : fs::directory_iterator(data())) {
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
        }
        return false;
    }
    fs::path data() const { return dir_ / "data"; }

    fs::path dir_;
};

// Each case seeds Coins with 120, spoils the save in one way and tries a set. The set has to fail
// with the reason and the key on stderr, and a later get has to find 120 in a file that was not
// renamed.
TEST_F(SaveCliTest, ASetThatDoesNotLandExitsOneWithTheReasonAndKeepsTheOldValue) {
    // The three gaps take the rest of the value column with any further columns, the table options
    // and the further inserted values. " INTEGER", " STRICT" and "" give "value INTEGER) STRICT"
    // and "VALUES('Coins', 'int', 120)".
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
    // The STRICT case needs a fraction, because SQLite stores a REAL in an INTEGER column when the
    // conversion loses nothing: 5.0 would go in, 0.5 is refused. For the nearly full disk, a log
    // frame with SQLite's default 4096-byte page takes 32 + 24 + 4096 = 4152 bytes with its
    // headers, just over the limit of 4100.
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
        // SQLite calls this write done; only reading it back shows it did not land.
        {"ignoring trigger",
         "CREATE TRIGGER keep BEFORE UPDATE ON prefs BEGIN SELECT RAISE(IGNORE); END;",
         false,
         false,
         -1,
         {"Coins", "5"},
         "does not hold the new value"},
        {"changed header byte", "", true, false, -1, {"Coins", "5"}, "readonly"},
        {"lock held by another program", "", false, true, -1, {"Coins", "5"}, "locked"},
        // Room for the output, not for a page of the log.
        {"disk nearly full", "", false, false, 4100, {"Coins", "5"}, "Coins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Triggers, rebuilt tables and the changed header live in the file, so each case starts
        // from an empty folder and lets the program create the save anew.
        fs::remove_all(data());
        ASSERT_EQ(Prefs({"set", "Coins", "120"}).status, 0);
        if (!c.sql.empty()) Sql(c.sql);
        if (c.headerByte) {
            // Opening for both reading and writing keeps the contents, where output alone would
            // truncate the database. The stream closes at the end of this block, so the byte is on
            // file before the child starts.
            std::fstream file(data() / "prefs.db", std::ios::in | std::ios::out | std::ios::binary);
            // Offset 18 of an SQLite header holds the write version, 1 for a rollback journal and
            // 2 for a write-ahead log. With a larger number there and a read version it knows,
            // SQLite opens the file for reading only.
            file.seekp(18);
            file.put(3);
        }
        sqlite3* other = nullptr;
        if (c.locked) {
            ASSERT_EQ(sqlite3_open((data() / "prefs.db").c_str(), &other), SQLITE_OK);
            // IMMEDIATE takes the write lock at once, without waiting for a first write, so the
            // child finds it taken for its whole run.
            ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        std::vector<std::string> args = {"set"};
        args.insert(args.end(), c.set.begin(), c.set.end());
        // The inner braces are an empty environment list and the second value is the file size
        // limit; user and timeout keep their defaults. The limit also covers the files that
        // capture stdout and stderr.
        const test::RunResult set = Prefs(args, {{}, c.fileSizeLimit});
        // Closing rolls the open transaction back and frees the lock before the get below. In the
        // other cases the handle is null, which sqlite3_close ignores.
        sqlite3_close(other);

        EXPECT_EQ(set.status, 1) << set.err;
        EXPECT_NE(set.err.find(c.reason), std::string::npos) << set.err;
        EXPECT_NE(set.err.find("Coins"), std::string::npos) << set.err;
        // Runs without the size limit, so it shows what is stored and not what the spoiled run
        // could still read.
        const test::RunResult get = Prefs({"get", "Coins"});
        EXPECT_EQ(get.out, "120\n") << get.err;
        EXPECT_FALSE(MovedAside());
    }
}

// The test process holds the folder's lock while children try to use the folder. Playing,
// simulating and setting are refused, listing is not, and the set after the block expects the
// folder to be free again.
TEST_F(SaveCliTest, OneGamePerDataFolder) {
    ASSERT_EQ(Prefs({"set", "Coins", "100"}).status, 0);
    {
        DataFolderLock game(data());  // a running game, as far as the folder can tell
        ASSERT_TRUE(game.held());
        const std::string folder = data().string();
        // DISPLAY points at a display number unlikely to exist, so a game that got past the lock
        // would hardly open a window on the tester's screen. The expected message is about the
        // running game, not about the display.
        const test::RunResult play = Run({"--data-dir", folder, "play"}, {{"DISPLAY=:9999"}});
        EXPECT_EQ(play.status, 1);
        EXPECT_NE(play.err.find("already running"), std::string::npos) << play.err;

        const test::RunResult sim = Run({"--data-dir", folder, "simulate", "--seconds", "1"});
        EXPECT_EQ(sim.status, 1);
        EXPECT_NE(sim.err.find("in use"), std::string::npos) << sim.err;

        const test::RunResult set = Prefs({"set", "Coins", "5"});
        EXPECT_EQ(set.status, 1);
        EXPECT_NE(set.err.find("in use"), std::string::npos) << set.err;
        // Shows two things at once: reading works while the lock is held, and the refused set left
        // the 100 in place.
        const test::RunResult list = Prefs({"list"});
        EXPECT_EQ(list.status, 0);
        EXPECT_EQ(list.out, "Coins int 100\n");
    }
    EXPECT_EQ(Prefs({"set", "Coins", "5"}).status, 0);
    EXPECT_EQ(Prefs({"get", "Coins"}).out, "5\n");
}

TEST_F(SaveCliTest, NoTemporaryFolderIsAnErrorNotACrash) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before a child sees it.
    std::ofstream(dir_ / "a-file") << "x";
    for (const fs::path& tmp : {dir_ / "missing", dir_ / "a-file"}) {
        SCOPED_TRACE(tmp.filename().string());
        // No --data-dir is passed here, unlike in the other simulations, so the run depends on
        // TMPDIR: once a path that does not exist, once a plain file.
        const test::RunResult run = Run({"simulate", "--seconds", "1"}, {{"TMPDIR=" + tmp.string()}});
        EXPECT_EQ(run.status, 1);
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix of the whole output.
        EXPECT_EQ(run.err.rfind("safehands: ", 0), 0u) << run.err;
        // "terminate" is how the C++ runtime announces an uncaught exception. The abort that
        // follows would also show as status -1, not 1.
        EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
    }
}

// Without HOME the home comes from the password database, never from a shared folder such as /tmp;
// a user without an entry there is refused.
TEST_F(SaveCliTest, WithoutHomeTheHomeIsLookedUpAndAUserWithoutOneIsRefused) {
    // The runner drops groups, group and user before it starts the binary; without root that fails
    // and the child exits with 126.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run as a user without a password entry";
    constexpr int kNoSuchUser = 54321;
    // A machine that does have this user would make the refusals below meaningless, so the test
    // stops here.
    ASSERT_EQ(getpwuid(kNoSuchUser), nullptr);
    fs::permissions(dir_, fs::perms::all);  // the captured output is written as that user
    for (const std::vector<std::string>& args : {std::vector<std::string>{"prefs", "set", "Coins", "1"},
                                                 {"prefs", "list"},
                                                 {"notifications"}}) {
        SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
        // The bare names remove both variables, which leaves the password database as the source
        // for a home. TMPDIR is set to a folder this user can write, so a fallback to it would
        // succeed and leave the "safehands" entry looked for below.
        test::RunSettings settings{{"HOME", "XDG_DATA_HOME", "TMPDIR=" + dir_.string()}};
        settings.uid = kNoSuchUser;
        const test::RunResult run = Run(args, settings);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("no home folder in the password database"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir_ / "safehands"));
    }
    // A user with an entry gets its home from there, whatever TMPDIR says.
    test::ScopedEnv home("HOME", "");
    test::ScopedEnv xdg("XDG_DATA_HOME", "");
    // Runs in the test process itself, as root because of the skip above. A pw_dir of /root, for
    // instance, has to give /root/.local/share/safehands.
    EXPECT_EQ(Application::DefaultDataDir(), fs::path(getpwuid(geteuid())->pw_dir) / ".local/share/safehands");
}

// What the round earned did not reach the disk: the JSON may still be printed, but the status is 1
// and stderr says how many values were lost; the values saved before are still there. Special files
// (a FIFO, a device, a folder) are refused before they are opened, so nothing hangs.
TEST_F(SaveCliTest, ASimulationWhoseValuesDidNotLandExitsOneAndSaysWhy) {
    // Returns a function instead of making the FIFO, so that a row can store it as its spoil step.
    // mkfifo fails when the name is taken, so the name must be free by then.
    auto fifo = [](const char* name) {
        return [name](const fs::path& d) { ASSERT_EQ(mkfifo((d / name).c_str(), 0600), 0); };
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;  // run on the seeded data folder
        long long fileSizeLimit;
        const char* reason;
        bool coinsKept;  // prefs.db still holds the seeded 120
    };
    const std::vector<Case> cases = {
        {"read-only file",
         [](const fs::path& d) {
             // The write version raised past what SQLite writes: it reads the file, and writes nothing.
             std::fstream file(d / "prefs.db", std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(18);
             file.put(3);
         },
         -1, "values could not be written", true},
        {"full disk", [](const fs::path&) {}, 4100, "values could not be written", true},
        {"folder as prefs.db",
         [](const fs::path& d) {
             // The seeded file has to go first, as a folder cannot be created over it; the symlink
             // and the FIFO below need the free name for the same reason.
             fs::remove(d / "prefs.db");
             fs::create_directory(d / "prefs.db");
         },
         -1, "is a folder, not a plain file", false},
        {"/dev/zero as prefs.db",
         [](const fs::path& d) {
             fs::remove(d / "prefs.db");
             // Reading /dev/zero never reaches an end. The reason names the device, so the check
             // has to look through the link at its target.
             fs::create_symlink("/dev/zero", d / "prefs.db");
         },
         -1, "is a character device", false},
        {"FIFO as prefs.db",
         [fifo](const fs::path& d) {
             fs::remove(d / "prefs.db");
             // The first call builds the function, the second runs it on the folder; the rows
             // below store it uncalled.
             fifo("prefs.db")(d);
         },
         -1, "is a FIFO", false},
        {"FIFO as analytics.db", fifo("analytics.db"), -1, "analytics.db is a FIFO", true},
        {"FIFO as safehands.log", fifo("safehands.log"), -1, "safehands.log is a FIFO", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data());
        ASSERT_EQ(Prefs({"set", "Coins", "120"}).status, 0);
        // The seeding command may have left these files, and mkfifo would fail on an existing
        // name. Removing one that is absent is no error.
        for (const char* file : {"analytics.db", "notifications.db", "safehands.log"}) fs::remove(data() / file);
        c.spoil(data());
        test::RunSettings settings;
        settings.fileSizeLimit = c.fileSizeLimit;
        const test::RunResult sim = Run({"--data-dir", data().string(), "simulate", "--seconds", "20", "--mode",
                                         "endless", "--keeper", "perfect", "--no-adverts"},
                                        settings);
        EXPECT_EQ(sim.status, 1) << sim.err;
        EXPECT_NE(sim.err.find(c.reason), std::string::npos) << sim.err;
        EXPECT_NE(sim.out.find("\"total_coins\""), std::string::npos);
        // The FIFO rows are left out of the read-back even where coinsKept is true, so it runs for
        // the read-only file and the full disk.
        if (c.coinsKept && std::string(c.name).find("FIFO") == std::string::npos) {
            EXPECT_EQ(Prefs({"get", "Coins"}).out, "120\n");
        }
        EXPECT_FALSE(MovedAside());
    }
}

TEST_F(SaveCliTest, ATraceThatFailsOnWriteExitsOne) {
    // As on a disk that is nearly full: the round's first kicks outgrow it (the saves fail too).
    test::RunSettings settings;
    // The limit counts for each file separately, the captured stderr included, so the message
    // looked for below must fall within its first 512 bytes.
    settings.fileSizeLimit = 512;
    const std::string trace = (dir_ / "kicks.jsonl").string();
    const test::RunResult sim = Run({"--data-dir", data().string(), "simulate", "--seconds", "20", "--keeper",
                                     "perfect", "--trace", trace},
                                    settings);
    EXPECT_EQ(sim.status, 1);
    // "File too large" is the system's text for EFBIG. The write returns it because the runner
    // ignores SIGXFSZ, and an ignored signal stays ignored across exec.
    EXPECT_NE(sim.err.find("writing the trace file " + trace + " failed: File too large"), std::string::npos)
        << sim.err;
}

// Reading commands on a folder they cannot use say so and exit 1 instead of listing nothing.
TEST_F(SaveCliTest, ReadingCommandsOnAnUnusableFolderExitOne) {
    struct Case {
        const char* name;
        std::vector<std::string> command;
        std::function<void()> spoil;
        const char* reason;
    };
    // Lies outside data(), so the loop has to remove it separately.
    const fs::path file = dir_ / "a-file";
    const std::vector<Case> cases = {
        {"notifications, a file as the folder", {"notifications"}, [&] { std::ofstream(file) << "x"; },
         "is not a folder"},
        {"notifications, a folder as notifications.db", {"notifications"},
         [&] { fs::create_directories(data() / "notifications.db"); }, "is a folder"},
        {"notifications, a FIFO as notifications.db", {"notifications"},
         [&] { ASSERT_EQ(mkfifo((data() / "notifications.db").c_str(), 0600), 0); }, "is a FIFO"},
        {"prefs get, a FIFO as prefs.db", {"prefs", "get", "Coins"},
         [&] { ASSERT_EQ(mkfifo((data() / "prefs.db").c_str(), 0600), 0); }, "is a FIFO"},
        {"prefs list, a folder as prefs.db", {"prefs", "list"}, [&] { fs::create_directories(data() / "prefs.db"); },
         "is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data());
        fs::remove(file);
        // The spoil steps that call mkfifo need the parent folder, which mkfifo does not create.
        fs::create_directories(data());
        c.spoil();
        // Compares the pointers, not the text, which holds for the first row alone. The row that
        // passes a plain file as the folder must therefore stay first.
        const fs::path folder = c.name == cases[0].name ? file : data();
        std::vector<std::string> args = {"--data-dir", folder.string()};
        args.insert(args.end(), c.command.begin(), c.command.end());
        const test::RunResult run = Run(args);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
}

// Real mounts where the machine allows them (root, mount namespaces): a read-only one and a full one.
TEST_F(SaveCliTest, ReadOnlyAndFullMountsKeepTheValues) {
    if (std::system("unshare -m true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespaces here";
    const std::string bin = SAFEHANDS_BINARY, mount = (dir_ / "mnt").string(), d = mount + "/d";
    fs::create_directories(mount);
    // The script runs inside single quotes and does not quote its paths, so neither may contain a
    // quote or a space. It saves 120 on a 1 MB tmpfs, fills the mount, fails to set 5, frees the
    // space, lists, remounts read-only, lists again and fails to set 6. Status 77 is kept for a
    // mount that is refused.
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
    // The outer shell opens the output file, which lies beside the mount, so neither the full nor
    // the read-only state affects it. The mounts belong to the namespace and vanish with its
    // shell, which lets TearDown delete the folder.
    const std::string command = "unshare -m sh -c '" + script + "' > " + (dir_ / "out").string() + " 2>&1";
    const int status = std::system(command.c_str());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount a tmpfs here";
    // The last 0 is grep's count of names containing "corrupt". grep exits with 1 when it counts
    // none, so the script's own status proves nothing and the text is compared instead.
    EXPECT_EQ(test::ReadWhole(dir_ / "out"),
              "full-set=1\nCoins int 120\nCoins int 120\nro-list=0\nro-set=1\n0\n");
}

}  // namespace
}  // namespace sh

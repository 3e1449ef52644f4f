// A game started on a save it could only read, whose file becomes writable while it runs: as a plain
// user (root is never refused a write, so the fault cannot show as root), the waiting values land
// within a second and later ones at once, and the command line can write again.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Shell.h"
#include "TestApp.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"

namespace sh {
namespace {
namespace fs = std::filesystem;

// Reads over its own read-only connection, so it sees what reached the file and not what the store
// holds in memory. Gives -1 when the file cannot be opened, the table is missing or there is no
// such row.
int SavedCoins(const fs::path& db) {
    sqlite3* handle = nullptr;
    int coins = -1;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT value FROM prefs WHERE key = 'Coins'", -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW)
            coins = sqlite3_column_int(q, 0);
        sqlite3_finalize(q);
    }
    sqlite3_close(handle);
    return coins;
}

// uid_ stays -1 when the tests already run as a plain user; otherwise it and gid_ name the user to
// change to. The change cannot be taken back, so it happens only in child processes and the test
// runner stays root.
class ReadOnlyStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = test::MakeTempDir("rostart");
        if (geteuid() != 0) return;  // a plain user already
        const passwd* nobody = getpwnam("nobody");
        if (!nobody) GTEST_SKIP() << "running as root and there is no user \"nobody\" to run as";
        uid_ = static_cast<int>(nobody->pw_uid);
        gid_ = static_cast<int>(nobody->pw_gid);
        // The plain user must own the folder to create prefs.db and its log files there.
        ASSERT_EQ(chown(dir_.c_str(), static_cast<uid_t>(uid_), static_cast<gid_t>(gid_)), 0);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form keeps a failed cleanup from throwing out of the teardown.
        fs::remove_all(dir_, ec);
    }
    // Becomes the plain user in a child (exit status 126 when it cannot).
    bool BecomePlainUser() const {
        if (uid_ < 0) return true;
        // The order matters: dropping the extra groups and changing the group need root, which
        // setuid gives up for good.
        return setgroups(0, nullptr) == 0 && setgid(static_cast<gid_t>(gid_)) == 0 &&
               setuid(static_cast<uid_t>(uid_)) == 0;
    }
    fs::path db() const { return dir_ / "prefs.db"; }

    fs::path dir_;
    int uid_ = -1, gid_ = -1;
};

TEST_F(ReadOnlyStartTest, TheGameSavesAgainOnceTheFileCanBeWritten) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!BecomePlainUser()) _exit(126);
        // One bit for each check, so one exit status can report several failures: 6 means that
        // checks 2 and 4 failed. The highest sum is 15, well clear of 125 and 126.
        int failed = 0;
        {
            // The inner scope closes this app before the chmod, so the next one has to open the
            // file while it is read-only.
            App first(test::TestOptions(dir_));
            PlayerPrefs::SetInt("Coins", 100);
        }
        if (chmod(db().c_str(), 0444) != 0) _exit(125);
        {
            App app(test::TestOptions(dir_));
            PrefsStore& store = app.Get<PrefsStore>();
            if (!store.readOnly() || PlayerPrefs::GetInt("Coins") != 100) failed |= 1;
            PlayerPrefs::SetInt("Coins", 200);
            app.RunSeconds(1.5);
            if (store.pendingCount() != 1) failed |= 2;
            if (chmod(db().c_str(), 0644) != 0) _exit(125);
            // The promised second plus a small margin.
            app.RunSeconds(1.05);
            // Asks both sides: the store must have nothing waiting, and a separate connection must
            // find 200 in the file.
            if (store.pendingCount() != 0 || SavedCoins(db()) != 200) failed |= 4;
            // No time passes between this and the check, so the write has to happen inside SetInt
            // and not in a later retry.
            PlayerPrefs::SetInt("Coins", 300);
            if (store.pendingCount() != 0 || SavedCoins(db()) != 300) failed |= 8;
        }
        // Leaves without returning into the test runner, which would otherwise go on in the child
        // as well.
        _exit(failed);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died: " << status;
    const int code = WEXITSTATUS(status);
    // Ruled out before the bits are looked at: 126 also contains 2, 4 and 8, and would read as
    // three failed checks.
    ASSERT_NE(code, 126) << "could not become a plain user";
    ASSERT_NE(code, 125) << "could not change the file's mode";
    EXPECT_EQ(code & 1, 0) << "the read-only save was not read";
    EXPECT_EQ(code & 2, 0) << "the change was not kept waiting while the file was read-only";
    EXPECT_EQ(code & 4, 0) << "the waiting change did not land within a second of the file becoming writable";
    EXPECT_EQ(code & 8, 0) << "a later change did not land at once";
}

// The same through the command line, as the player would meet it.
TEST_F(ReadOnlyStartTest, PrefsSetWorksAgainOnceTheFileCanBeWritten) {
    std::string as;
    if (uid_ >= 0) {
        // Only the game's commands are run through runuser; the chmod calls in the script stay
        // with the user running the test.
        if (std::system("command -v runuser >/dev/null 2>&1") != 0) GTEST_SKIP() << "no runuser here";
        as = "runuser -u nobody -- ";
    }
    const std::string bin = as + SAFEHANDS_BINARY + " --data-dir " + dir_.string() + " ",
                      out = (dir_ / "out").string();
    // Semicolons let the script go on after the failures it expects, and each echo records the
    // exit status of the command just before it.
    const std::string script = bin + "prefs set Coins 100; echo first=$?; chmod 0444 " + db().string() + "; " +
                               bin + "prefs set Coins 200 2>/dev/null; echo read-only=$?; " + bin +
                               "simulate --seconds 5 --keeper perfect >/dev/null 2>&1; echo sim=$?; chmod 0644 " +
                               db().string() + "; " + bin + "prefs set Coins 300; echo writable=$?; " + bin +
                               "prefs get Coins";
    test::Shell("(" + script + ") > " + out + " 2>&1");
    std::ifstream in(out);
    // Compares the whole output, so an unexpected message from the first or the last two game
    // commands fails the test too; the two in between have their error output discarded.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "first=0\nread-only=1\nsim=1\nwritable=0\n300\n");
}

}  // namespace
}  // namespace sh

/*
 * Puts values into the save through PlayerPrefs, relaunches the app or kills a child process, and
 * checks what can be read back from prefs.db. The fixture also reaches the file without the store,
 * as raw bytes or over its own SQLite connection, so a test can plant damage, foreign tables or
 * odd rows and later look at what is on disk. Order matters in those tests: Relaunch() closes the
 * store, the file is then changed, and the next prefs call opens it and meets the change. Checks
 * made before a relaunch see the running store, those after it see the disk.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "TestApp.h"
#include "platform/engine/Debug.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"

namespace sh {
namespace {
namespace fs = std::filesystem;
using namespace std::string_literals;

class PrefsStoreTest : public test::AppTest {
  protected:
    fs::path db() const { return dataDir() / "prefs.db"; }

    // Replaces whatever the file held. Binary mode keeps the bytes as given, and the stream closes
    // on return, so the store or ReadFile sees all of them afterwards.
    void WriteFile(const fs::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    // A file that cannot be opened reads as an empty string, so a caller cannot tell a missing
    // file from an empty one.
    std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Runs SQL on prefs.db from outside the game, as another tool would.
    void Sql(const std::string& sql) {
        sqlite3* handle = nullptr;
        // ASSERT needs a function returning void and leaves only this helper, not the calling
        // test; Query returns a string and so has to use EXPECT.
        ASSERT_EQ(sqlite3_open(db().c_str(), &handle), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        // sqlite3_exec allocates the message and leaves it to the caller to free; after a success
        // it is still null, which sqlite3_free accepts.
        sqlite3_free(error);
        sqlite3_close(handle);
    }
    // The first column of the first row, as text.
    std::string Query(const std::string& sql) {
        sqlite3* handle = nullptr;
        EXPECT_EQ(sqlite3_open(db().c_str(), &handle), SQLITE_OK);
        sqlite3_stmt* q = nullptr;
        std::string out;
        // A failed prepare, no row and a NULL value all end as an empty string. The null check is
        // needed because a std::string must not be built from a null pointer.
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW &&
            sqlite3_column_text(q, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        // Finalized before the close, because sqlite3_close refuses a connection that still has a
        // statement open.
        sqlite3_finalize(q);
        sqlite3_close(handle);
        return out;
    }
    std::vector<fs::path> CorruptCopies() {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dataDir())) {
            const std::string name = entry.path().filename().string();
            // A log or shared-memory file moved along with the database bears the same prefix;
            // skipping both makes one damaged save count as one copy.
            if (name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
                found.push_back(entry.path());
            }
        }
        // Directory iteration has no fixed order, so sorting keeps the result stable.
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(PrefsStoreTest, TypedValuesSurviveARelaunchAndOtherTypesReadAsDefault) {
    PlayerPrefs::SetInt("Coins", 120);
    PlayerPrefs::SetFloat("Volume", 0.25f);
    PlayerPrefs::SetString("Name", "Keeper");
    PlayerPrefs::SetInt("Gone", 1);
    PlayerPrefs::DeleteKey("Gone");
    PlayerPrefs::SetInt("Coins", -7);  // overwrite in place

    // The first pass reads through the app that wrote the values, the second through a new one
    // that has only the file. The relaunch closing the second pass means the type change below
    // also starts on a fresh app.
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch == 0 ? "same app" : "after relaunch");
        EXPECT_EQ(PlayerPrefs::GetInt("Coins"), -7);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Volume"), 0.25f);
        EXPECT_EQ(PlayerPrefs::GetString("Name"), "Keeper");
        EXPECT_FALSE(PlayerPrefs::HasKey("Gone"));
        EXPECT_EQ(PlayerPrefs::GetInt("Gone", 5), 5);
        EXPECT_EQ(PlayerPrefs::GetInt("Missing", 3), 3);

        // A key read as another type than it was written with gives the default.
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Coins", 9.5f), 9.5f);
        EXPECT_EQ(PlayerPrefs::GetString("Coins", "dflt"), "dflt");
        EXPECT_EQ(PlayerPrefs::GetInt("Volume", 4), 4);
        EXPECT_EQ(PlayerPrefs::GetInt("Name", 6), 6);

        const auto entries = PlayerPrefs::Entries();
        // Coins, Name and Volume remain; Gone was deleted and must not linger as an entry. They
        // come back in key order, not in the order written, since Volume was set before Name.
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0].key, "Coins");
        EXPECT_EQ(entries[0].type, PlayerPrefs::Type::Int);
        EXPECT_EQ(entries[0].value, "-7");
        EXPECT_EQ(entries[1].key, "Name");
        EXPECT_EQ(entries[2].key, "Volume");
        // 0.25 has an exact binary form, so its text carries no rounding digits.
        EXPECT_EQ(entries[2].value, "0.25");
        Relaunch();
    }

    // A key may change its type; the new type wins on disk too.
    PlayerPrefs::SetString("Coins", "many");
    // Clears all three keys, not just the retyped one, which is why a single entry is expected at
    // the end.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString("Coins", "again");
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetString("Coins"), "again");
    EXPECT_EQ(PlayerPrefs::GetInt("Coins", 1), 1);
    EXPECT_EQ(PlayerPrefs::Entries().size(), 1u);
}

TEST_F(PrefsStoreTest, KeysWithQuotesAndSqlAreStoredVerbatim) {
    // The s suffix on the last key keeps its embedded NUL; as a plain literal it would end after
    // "nul".
    const std::string keys[] = {
        "it's", "\"quoted\"", "Robert'); DROP TABLE prefs;--", "%_*", "한국어 키", "", "nul\0inside"s,
    };
    int n = 0;
    // Each key gets its position as its value, 1 to 7, so two keys that were mixed up or merged
    // would show as a wrong number in the second loop.
    for (const std::string& key : keys) PlayerPrefs::SetInt(key, ++n);
    PlayerPrefs::SetString("value", "x'); DELETE FROM prefs;--");
    Relaunch();

    n = 0;
    for (const std::string& key : keys) EXPECT_EQ(PlayerPrefs::GetInt(key), ++n) << key;
    EXPECT_EQ(PlayerPrefs::GetString("value"), "x'); DELETE FROM prefs;--");
    // Would be true if the key with the NUL inside had been cut at that byte on its way to the
    // file.
    EXPECT_FALSE(PlayerPrefs::HasKey("nul"));
    // Seven keys plus "value" make eight; a dropped table, a deleted row or a merged key would
    // change the count.
    EXPECT_EQ(PlayerPrefs::Entries().size(), std::size(keys) + 1);
}

TEST_F(PrefsStoreTest, AKilledProcessKeepsWhatSetReturned) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A fresh App in the child, as a new launch of the game on the same folder.
        App game(test::TestOptions(dataDir()));
        PlayerPrefs::SetString("Name", "Keeper");
        PlayerPrefs::SetInt("Coins", 120);
        // SIGKILL cannot be caught, so no destructor runs and the store gets no chance to flush or
        // close. The _exit is reached only if raise fails, and keeps the child from returning into
        // the test runner; status 3 then fails the parent's signal check.
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    // Waiting first makes sure that the child is dead, and its locks gone, before the parent looks
    // at the file.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // The child never closed the file: its writes are still only in the log.
    ASSERT_TRUE(fs::exists(dataDir() / "prefs.db-wal"));

    // SQLite recovers committed changes from the leftover log when the database is next opened, so
    // both values are there without a clean shutdown.
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 120);
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "Keeper");
}

// A purchase: the coins and the ownership land together, or neither does.
TEST_F(PrefsStoreTest, ATransactionKilledBeforeItsCommitLeavesNeitherValue) {
    PlayerPrefs::SetInt("Coins", 500);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        App game(test::TestOptions(dataDir()));
        // Both Set calls return before the kill, but Commit is never reached and the destructor
        // never runs, so undoing the purchase is left to what is on disk.
        PlayerPrefs::Transaction buy;
        PlayerPrefs::SetInt("Coins", 200);
        PlayerPrefs::SetInt("BoughtGreen", 1);
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    // The parent's own store already holds 500 from its SetInt; only a new one shows what the file
    // says after the child's death.
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 500);
    EXPECT_FALSE(PlayerPrefs::HasKey("BoughtGreen"));

    {
        // The same purchase with its commit, to show that it was the missing commit, and not the
        // values, that kept them out above.
        PlayerPrefs::Transaction buy;
        PlayerPrefs::SetInt("Coins", 200);
        PlayerPrefs::SetInt("BoughtGreen", 1);
        EXPECT_TRUE(buy.Commit());
    }
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 200);
    EXPECT_EQ(PlayerPrefs::GetInt("BoughtGreen"), 1);
}

TEST_F(PrefsStoreTest, ATransactionLeftWithoutCommitIsUndoneInMemoryAndOnDisk) {
    PlayerPrefs::SetInt("Coins", 500);
    {
        PlayerPrefs::Transaction buy;
        PlayerPrefs::SetInt("Coins", 200);
        PlayerPrefs::SetInt("BoughtGreen", 1);
        // Reads inside the transaction already see the new value; leaving the scope without Commit
        // takes it back.
        EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 200);
    }
    // Checked before the relaunch for the values in memory and after it for those on disk, since
    // either could be restored without the other.
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 500);
    EXPECT_FALSE(PlayerPrefs::HasKey("BoughtGreen"));
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 500);
    EXPECT_FALSE(PlayerPrefs::HasKey("BoughtGreen"));
}

TEST_F(PrefsStoreTest, ATransactionThatCannotCommitSaysSoAndRestoresTheValues) {
    PlayerPrefs::SetInt("Coins", 500);
    // Another program holds the write lock, so the purchase cannot begin on disk.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without changing anything, and holds it until
    // the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        PlayerPrefs::Transaction buy;
        PlayerPrefs::SetInt("Coins", 200);
        PlayerPrefs::SetInt("BoughtGreen", 1);
        EXPECT_FALSE(buy.Commit());
    }
    // With the lock gone nothing stops a late write, so reading 500 after the relaunch also shows
    // that the refused 200 was not kept waiting to land afterwards.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 500);
    EXPECT_FALSE(PlayerPrefs::HasKey("BoughtGreen"));
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 500);
}

TEST_F(PrefsStoreTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    Relaunch();  // closes the store so the file can be replaced
    // With a log beside it, which must not stay beside the fresh file.
    WriteFile(db(), "this is not a database, just bytes \x01\x02\x03" + std::string(5000, 'x'));
    WriteFile(dataDir() / "prefs.db-wal", "stale log");
    // Taken before the first prefs call, because that call moves the file away.
    const std::string damagedBytes = ReadFile(db());
    Debug::ClearCapture();

    // The first use since the relaunch: it opens the file, finds the damage, sets it aside and
    // starts over, so the copies can be listed only after it.
    EXPECT_TRUE(PlayerPrefs::Entries().empty());
    const auto copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    // Kept for a human to look at, byte for byte.
    EXPECT_TRUE(ReadFile(copies[0]) == damagedBytes);
    // The fresh database may have a log of its own under this name, so the content is compared
    // rather than the file's absence; a missing file passes too.
    EXPECT_NE(ReadFile(dataDir() / "prefs.db-wal"), "stale log");

    bool logged = false;
    for (const LogLine& line : Debug::lines()) {
        // The line has to give the full path of the copy, so that whoever reads the log can find
        // it.
        logged |= line.level == LogLevel::Error && line.text.find(copies[0].string()) != std::string::npos;
    }
    EXPECT_TRUE(logged) << "no error line naming " << copies[0];

    PlayerPrefs::SetInt("Coins", 5);
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 5);
    // Still one copy: the relaunch found the new file sound and did not set it aside as well.
    EXPECT_EQ(CorruptCopies().size(), 1u);
}

// SQLite reads these fine, so they are no damage: what can be read is played with, the file stays
// as it was, and changes wait in memory behind the notice.
TEST_F(PrefsStoreTest, ATableOfAnotherShapeIsReadAndKeptNotSetAside) {
    struct Case {
        const char* name;
        const char* sql;
        int coins;  // as read; -1: nothing readable
    };
    const Case cases[] = {
        {"no primary key", "CREATE TABLE prefs(key TEXT, type TEXT, value); INSERT INTO prefs VALUES('Coins', "
                           "'int', 120), ('Name', 'string', 'Keeper');",
         120},
        {"no type column", "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES('Coins', "
                           "120), ('Name', 'Keeper');",
         120},
        {"a view", "CREATE TABLE saved(key TEXT PRIMARY KEY, type TEXT, value); INSERT INTO saved "
                   "VALUES('Coins', 'int', 120), ('Name', 'string', 'Keeper'); CREATE VIEW prefs AS SELECT * "
                   "FROM saved;",
         120},
        {"no key at all", "CREATE TABLE prefs(something_else TEXT); INSERT INTO prefs VALUES('x');", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Relaunch();  // closes the store so the file can be replaced
        // Empties the whole folder, so no log from the previous case lies beside the next
        // database.
        fs::remove_all(dataDir());
        fs::create_directories(dataDir());
        Sql(c.sql);
        const std::string dump = "SELECT group_concat(sql, ';') FROM sqlite_master";
        // Joins every table and view definition with the row count, for example "...|2" for the
        // two-row tables, so an altered schema or an added row shows up in the comparison below.
        const std::string before = Query(dump) + "|" + Query("SELECT count(*) FROM prefs");

        // The default is -1 as well, so the table without a key column gives -1 simply because
        // nothing was found. Without a type column, 120 must still read as an int and Keeper as a
        // string.
        EXPECT_EQ(PlayerPrefs::GetInt("Coins", -1), c.coins);
        if (c.coins > 0) {
            EXPECT_EQ(PlayerPrefs::GetString("Name"), "Keeper");
        }
        PrefsStore& store = app().Get<PrefsStore>();
        PlayerPrefs::SetInt("Coins", 5);
        EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 5);
        // Leaves time for retries; the change must still be waiting after them, not written into a
        // table of the wrong shape.
        Seconds(2.0);
        EXPECT_TRUE(store.savingBlocked());
        EXPECT_EQ(store.pendingCount(), 1u);
        EXPECT_TRUE(CorruptCopies().empty());

        Relaunch();
        // The 5 lived only in memory and is gone with the old app, so the file's own value is
        // back.
        EXPECT_EQ(PlayerPrefs::GetInt("Coins", -1), c.coins);
        EXPECT_EQ(Query(dump) + "|" + Query("SELECT count(*) FROM prefs"), before);
        if (c.coins > 0) {
            EXPECT_EQ(Query("SELECT value FROM prefs WHERE key = 'Coins'"), "120");
        }
    }
}

TEST_F(PrefsStoreTest, UnreadableRowsReadAsDefaultAndTheRestLoads) {
    PlayerPrefs::SetInt("Coins", 10);
    Relaunch();
    // Each row is bad in its own way: text under int, a number above the 32-bit limit of
    // 2147483647, an unknown type name, and a blob under string.
    Sql("INSERT INTO prefs VALUES('Text', 'int', 'abc'), ('Huge', 'int', 99999999999), "
        "('Odd', 'colour', 1), ('Blob', 'string', x'00ff');");
    Debug::ClearCapture();

    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 10);
    EXPECT_EQ(PlayerPrefs::GetInt("Text", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("Huge", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("Odd", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("Blob", "d"), "d");
    int warnings = 0;
    // The comparison adds 1 or 0, so this counts the warnings: four for the four bad rows and none
    // for Coins.
    for (const LogLine& line : Debug::lines()) warnings += line.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 4);
    EXPECT_TRUE(CorruptCopies().empty()) << "a readable file with odd rows is not damaged";
}

// Refused before SQLite opens them: a FIFO would hang the open, and a device or folder is no save.
TEST_F(PrefsStoreTest, ASpecialFileInPlaceOfTheSaveIsRefusedAndLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        fs::file_type type;
    };
    const Case cases[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, fs::file_type::fifo},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         fs::file_type::character},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Relaunch();
        fs::remove_all(dataDir());
        fs::create_directories(dataDir());
        // Planted after the relaunch and before the store is first fetched, so the store meets it
        // on opening.
        c.make(db());
        Debug::ClearCapture();

        PrefsStore& store = app().Get<PrefsStore>();
        EXPECT_FALSE(store.persistent());
        PlayerPrefs::SetInt("Coins", 3);
        EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 3);
        Seconds(1.5);
        EXPECT_TRUE(store.savingBlocked());
        bool said = false;
        for (const LogLine& line : Debug::lines()) said |= line.text.find("not a plain file") != std::string::npos;
        EXPECT_TRUE(said);
        // fs::status follows links, so the link to /dev/zero reports a character device; any other
        // type would mean that the store had replaced what was there.
        EXPECT_EQ(fs::status(db()).type(), c.type);
        EXPECT_TRUE(CorruptCopies().empty());
    }
}

TEST_F(PrefsStoreTest, AFolderThatCannotHoldTheFileKeepsValuesInMemory) {
    // A plain file where the folder should be: no database can be created below it.
    WriteFile(dataDir() / "blocker", "x");
    Debug::ClearCapture();
    // Built directly instead of through the app, because the path has to lead through a plain
    // file.
    PrefsStore store(dataDir() / "blocker" / "prefs.db");

    EXPECT_FALSE(store.persistent());
    store.SetInt("Coins", 3);
    EXPECT_EQ(store.GetInt("Coins", 0), 3);
    // Must stop the test here, as front() on an empty list is undefined.
    ASSERT_FALSE(Debug::lines().empty());
    EXPECT_EQ(Debug::lines().front().level, LogLevel::Error);
}

}  // namespace
}  // namespace sh

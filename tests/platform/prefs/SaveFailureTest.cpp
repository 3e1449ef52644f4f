// Saving when the world outside gets in the way: a full disk, a read-only file, a lock held by
// another program. None of these is damage; the values stay and the change lands once it can.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "TestApp.h"
#include "platform/engine/Debug.h"
#include "platform/prefs/FaultyVfs.h"  // tests/platform/prefs
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/GUI.h"

namespace sh {
namespace {
namespace fs = std::filesystem;

class SaveFailureTest : public test::AppTest {
  protected:
    fs::path db() const { return dataDir() / "prefs.db"; }

    // A save made by an earlier version: a rollback journal, so opening it in WAL mode must write.
    void SeedSave() {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(db().c_str(), &handle), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(handle,
                         "PRAGMA journal_mode=DELETE; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
                         "type TEXT NOT NULL, value) WITHOUT ROWID; INSERT INTO prefs "
                         "VALUES('Coins', 'int', 120), ('Model', 'int', 3);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(handle);
    }
    bool NoticeShown() {
        const auto& labels = GUI::labels();
        return std::any_of(labels.begin(), labels.end(),
                           [](const GUI::LabelCall& l) { return l.text == PrefsStore::kNotice; });
    }
    int ErrorLines() {
        const auto& lines = Debug::lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [](const LogLine& l) { return l.level == LogLevel::Error; }));
    }
    bool MovedAside() {
        for (const auto& entry : fs::directory_iterator(dataDir())) {
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
        }
        return false;
    }

    test::FaultyVfs vfs_;  // outlives the App: its connections go through it
};

TEST_F(SaveFailureTest, AFileThatCannotBeWrittenKeepsItsValuesAndTakesTheChangeOnceItCan) {
    struct Case {
        const char* name;
        int64_t budget;
        int error;
        bool readOnly, refuse;
    };
    const Case cases[] = {
        {"full disk", 0, SQLITE_FULL, false, false},
        {"disk I/O error", 0, SQLITE_IOERR_WRITE, false, false},
        {"read-only file", -1, SQLITE_OK, true, false},
        {"no permission to write", -1, SQLITE_OK, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Relaunch();
        fs::remove_all(dataDir());
        fs::create_directories(dataDir());
        SeedSave();
        vfs_.writeBudget = c.budget;
        vfs_.writeError = c.error;
        vfs_.openReadOnly = c.readOnly;
        vfs_.refuseWrite = c.refuse;
        Debug::ClearCapture();

        EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 120);
        EXPECT_EQ(PlayerPrefs::GetInt("Model"), 3);
        PrefsStore& store = app().Get<PrefsStore>();
        EXPECT_FALSE(store.writable());
        PlayerPrefs::SetInt("Coins", 150);
        EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 150);
        EXPECT_EQ(store.pendingCount(), 1u);
        EXPECT_FALSE(PlayerPrefs::Save());
        Frames(1);
        EXPECT_TRUE(NoticeShown());
        const int errors = ErrorLines();
        EXPECT_GE(errors, 1);
        Seconds(3);  // retried all along, said once
        EXPECT_EQ(ErrorLines(), errors);
        EXPECT_TRUE(NoticeShown());

        vfs_.writeBudget = -1;
        vfs_.openReadOnly = vfs_.refuseWrite = false;
        Seconds(1.5);
        EXPECT_EQ(store.pendingCount(), 0u);
        EXPECT_TRUE(store.writable());
        EXPECT_FALSE(NoticeShown());
        Relaunch();
        EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 150);
        EXPECT_EQ(PlayerPrefs::GetInt("Model"), 3);
        EXPECT_FALSE(MovedAside());
    }
}

TEST_F(SaveFailureTest, AWriteBlockedByAnotherProgramWaitsInMemoryAndLandsWhenTheLockGoes) {
    PlayerPrefs::SetInt("Coins", 100);
    PrefsStore& store = app().Get<PrefsStore>();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    PlayerPrefs::SetInt("Coins", 199);
    EXPECT_EQ(store.pendingCount(), 1u);
    Frames(3);
    EXPECT_EQ(store.pendingCount(), 1u);
    EXPECT_TRUE(NoticeShown());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    Frames(1);
    EXPECT_EQ(store.pendingCount(), 0u);
    EXPECT_FALSE(NoticeShown());

    // The game does not wait for the lock: a lock let go a moment later still finds it pending.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    PlayerPrefs::SetInt("Coins", 250);
    EXPECT_EQ(store.pendingCount(), 1u);
    release.join();

    // At quit what is pending is written once more.
    sqlite3_close(other);
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 250);
}

}  // namespace
}  // namespace sh

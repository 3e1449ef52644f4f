/*
 * Checks that a start of the game leaves three reminders scheduled in a SQLite file in the data
 * folder, with texts drawn from a table of four rows, and that a file it cannot use is replaced.
 * Start() adds the Notification component and runs two frames; Relaunch() before it gives a new
 * app on the same data folder, so what one start stored meets the next. The last test covers the
 * push component, which on the desktop only logs its application id.
 */
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <set>

#include "TestApp.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/sdk/LocalNotifications.h"
#include "platform/sdk/PushNotifications.h"
#include "services/Notification.h"

namespace sh {
namespace {

// Whole seconds since the Unix epoch, the unit the due times are compared in.
int64_t Now() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

class NotificationTest : public test::AppTest {
  protected:
    // A start of the scene that holds the reminders.
    void Start() {
        world().CreateObject("Services").AddComponent<Notification>();
        Frames(2);
    }
    // Which row of the table a reminder's texts come from; -1 when they mix rows.
    static int Row(const Notification& n, const LocalNotificationParams& p) {
        // The first row with the same title decides, so the titles have to differ between rows: a
        // reminder from a later row with a repeated title would come out as -1.
        for (int i = 0; i < 4; ++i) {
            if (n.titles[i] == p.title)
                return n.subTitles[i] == p.message && n.tickers[i] == p.ticker ? i : -1;
        }
        return -1;
    }
};

TEST_F(NotificationTest, TwoStartsLeaveThreeRemindersDueAfterTheSecond) {
    Start();
    LocalNotificationParams stray;  // one an earlier version of the game left
    stray.id = 9;
    stray.delaySeconds = 3600;
    // Id 9 lies outside the 1 to 3 that the game uses, so no new reminder overwrites it. The count
    // of three below holds only if the second start removes it.
    LocalNotifications::Current().Send(stray);
    Relaunch();
    // The due times are set somewhere between the two clock readings, so each is checked against a
    // range. Reminder 2, at three days, has to fall between before + 259200 and after + 259200.
    const int64_t before = Now();
    Start();
    const int64_t after = Now();
    // Not added to the world, so it schedules nothing here; it only supplies the rows to compare
    // with.
    const Notification table;
    const auto scheduled = LocalNotifications::Current().Scheduled();
    ASSERT_EQ(scheduled.size(), 3u);
    const int64_t days[] = {1, 3, 7};
    for (int i = 0; i < 3; ++i) {
        // The list is expected in the order of the ids, which is also the order in which the
        // reminders fall due.
        const PendingNotification& n = scheduled[i];
        EXPECT_EQ(n.params.id, i + 1);
        EXPECT_GE(n.dueUnix, before + days[i] * 86400);
        EXPECT_LE(n.dueUnix, after + days[i] * 86400);
        EXPECT_EQ(n.params.delaySeconds, days[i] * 86400);
        EXPECT_GE(Row(table, n.params), 0) << n.params.title << " / " << n.params.message;
        EXPECT_TRUE(n.params.sound && n.params.vibrate && n.params.light);
        EXPECT_EQ(n.params.smallIcon, "notification_bell");
        EXPECT_EQ(n.params.smallIconColor, Color(0.0f, 0.5f, 0.0f, 1.0f));
        EXPECT_EQ(n.params.largeIcon, "app_icon");
    }
    // Kept in the data folder, where the command line reads them.
    LocalNotifications reader(dataDir() / "notifications.db");
    // This second object is opened on the file itself, so it finds the three only if they were
    // written there.
    EXPECT_EQ(reader.Scheduled(true).size(), 3u);
}

// Each reminder draws its own row: over many starts two of them sometimes share a row, sometimes all
// three differ, and each of the three takes every row.
TEST_F(NotificationTest, RowsAreDrawnIndependently) {
    const Notification table;
    int startsWithARepeat = 0, startsAllDifferent = 0;
    std::set<int> rowsOf[3];
    // If all rows are equally likely, three independent draws from four all differ with a chance
    // of 4*3*2/64 = 3/8 and repeat with 5/8. Sixty starts make it very unlikely that either
    // outcome is missing, or that a reminder misses a row: (3/4)^60 is about 3 in 100 million for
    // one given row.
    for (int start = 0; start < 60; ++start) {
        Relaunch();
        Start();
        const auto scheduled = LocalNotifications::Current().Scheduled();
        ASSERT_EQ(scheduled.size(), 3u);
        std::set<int> rows;
        for (const PendingNotification& n : scheduled) {
            const int row = Row(table, n.params);
            rows.insert(row);
            // The ids run from 1 to 3, which makes id - 1 the index into rowsOf.
            rowsOf[n.params.id - 1].insert(row);
        }
        startsWithARepeat += rows.size() < 3;
        startsAllDifferent += rows.size() == 3;
    }
    EXPECT_GT(startsWithARepeat, 0);
    EXPECT_GT(startsAllDifferent, 0);
    // A reminder that mixed rows would have put -1 into its set, so it fails here too.
    for (const std::set<int>& rows : rowsOf) EXPECT_EQ(rows, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(NotificationTest, ADamagedStoreIsMovedAsideAndTheScheduleMadeAgain) {
    struct Damage {
        const char* what;
        void (*make)(const std::filesystem::path&);
    };
    const Damage cases[] = {
        {"not a database",
         [](const std::filesystem::path& f) {
             // SQLite reads the header only when it first needs the file, so opening this one can
             // succeed and the damage show at the first statement.
             std::ofstream(f, std::ios::binary) << std::string(4096, 'x');
         }},
        {"a table of another shape",
         [](const std::filesystem::path& f) {
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             // A valid database with a table of the expected name; only its columns give it away.
             sqlite3_exec(db, "CREATE TABLE notifications(id INTEGER PRIMARY KEY, when_due TEXT)", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         }},
        // Every column the game writes, and one more it cannot fill: no reminder could be recorded.
        {"a required column the game does not fill",
         [](const std::filesystem::path& f) {
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             // The owner column is NOT NULL and has no default, so an insert that does not name it
             // fails, while reading the known columns still works.
             sqlite3_exec(db,
                          "CREATE TABLE notifications (id INTEGER PRIMARY KEY, due INTEGER NOT NULL, delay "
                          "INTEGER NOT NULL, title TEXT NOT NULL, message TEXT NOT NULL, ticker TEXT NOT NULL, "
                          "sound INTEGER NOT NULL, vibrate INTEGER NOT NULL, light INTEGER NOT NULL, small_icon "
                          "TEXT NOT NULL, small_icon_color TEXT NOT NULL, large_icon TEXT NOT NULL, timer_unit "
                          "TEXT NOT NULL, owner TEXT NOT NULL)",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Damage& d : cases) {
        Relaunch();
        Start();
        Relaunch();  // the store opens at the first reminder, so the file is free here
        const auto file = dataDir() / "notifications.db";
        // The side files belong to the old database, and SQLite could take them for the new file's
        // own if they stayed. The empty suffix removes the database itself; a file that does not
        // exist is no error for remove.
        for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + side);
        d.make(file);
        Debug::ClearCapture();
        Start();
        EXPECT_EQ(LocalNotifications::Current().Scheduled().size(), 3u) << d.what;
        EXPECT_TRUE(LocalNotifications::Current().persistent()) << d.what;
        bool movedAside = false;
        // Only the start of the name is compared, as what follows the prefix is not fixed.
        for (const auto& e : std::filesystem::directory_iterator(dataDir()))
            movedAside =
                movedAside || e.path().filename().string().rfind("notifications.db.corrupt-", 0) == 0;
        EXPECT_TRUE(movedAside) << d.what;
        bool logged = false;
        for (const LogLine& l : Debug::lines())
            logged = logged || (l.level == LogLevel::Error && l.text.find("is damaged") != std::string::npos);
        EXPECT_TRUE(logged) << d.what;
        // Removed before the next case, which could otherwise pass on the file this one moved
        // aside.
        for (const auto& e : std::filesystem::directory_iterator(dataDir())) {
            if (e.path().filename().string().rfind("notifications.db.corrupt-", 0) == 0)
                std::filesystem::remove(e.path());
        }
    }
}

TEST_F(NotificationTest, PushStartSaysItsApplicationIdAndNothingElse) {
    Debug::ClearCapture();
    world().CreateObject("Push").AddComponent<OneSignalPushNotification>();
    Frames(2);
    EXPECT_TRUE(PushNotifications::initialized());
    // The length of a UUID in text form: 32 hex digits and 4 hyphens.
    EXPECT_EQ(PushNotifications::applicationId().size(), 36u);
    int pushLines = 0;
    // Counting the lines catches a second message, which the check for the exact text below would
    // let through.
    for (const LogLine& l : Debug::lines())
        pushLines += l.text.find("Push notifications") != std::string::npos;
    EXPECT_EQ(pushLines, 1);
    EXPECT_TRUE(Debug::Contains("Push notifications: application id " + PushNotifications::applicationId() +
                                " (no push service on the desktop; nothing else is done)"));
}

}  // namespace
}  // namespace sh

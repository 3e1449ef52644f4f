/*
 * Sends analytics events through a running test app and compares them in two places: the copy in
 * memory and the rows in analytics.db. Rows reads the file over a connection of its own, so it
 * shows what has really been written. A relaunch empties the memory copy and puts waiting events
 * in the file, so the order of sends, frames and relaunches decides what a check can see. The
 * tests cover event texts, sends before Initialize, pruning and the late opening of the file.
 */
#include "platform/sdk/Analytics.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestApp.h"
#include "platform/engine/Debug.h"

namespace sh {
namespace {

class AnalyticsTest : public test::AppTest {
  protected:
    // The rows of analytics.db as "kind|event_id|flow|currency|amount|item_type|item_id".
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open((dataDir() / "analytics.db").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db,
                                     "SELECT kind, event_id, flow, currency, amount, item_type, item_id, "
                                     "timestamp_ms FROM events ORDER BY id",
                                     -1, &stmt, nullptr),
                  SQLITE_OK);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            // The first seven columns make up the text and the eighth, the timestamp, is only
            // checked for its range. The amount comes back as text, so 250.0f reads "250.0".
            for (int c = 0; c < 7; ++c) {
                const unsigned char* text = sqlite3_column_text(stmt, c);
                // NULL and the empty string both become an empty field here; a design event with
                // no flow, currency or item ends in five bars.
                row += (c ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
            }
            EXPECT_GT(sqlite3_column_int64(stmt, 7), 1600000000000);  // a wall-clock time in ms
            rows.push_back(row);
        }
        // The statement goes before the connection: sqlite3_close refuses with SQLITE_BUSY while
        // one is unfinalized.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return rows;
    }
};

TEST_F(AnalyticsTest, EventsAreKeptInMemoryAndAppendedToTheDatabase) {
    Analytics::Initialize();
    Analytics::NewDesignEvent("GameStart");
    Analytics::NewResourceEvent(ResourceFlow::Sink, "coin", 250.0f, "Glove", "Red");
    Analytics::NewDesignEvent("Arcade:LifeCount2");

    const auto& events = Analytics::events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].kind, AnalyticsEvent::Kind::Resource);
    EXPECT_EQ(events[1].flow, ResourceFlow::Sink);
    EXPECT_EQ(events[1].currency, "coin");
    EXPECT_FLOAT_EQ(events[1].amount, 250.0f);
    EXPECT_EQ(events[1].itemType, "Glove");
    EXPECT_EQ(events[1].itemId, "Red");
    EXPECT_TRUE(Analytics::HasDesignEvent("GameStart"));
    EXPECT_FALSE(Analytics::HasDesignEvent("Arcade:LifeCount"));  // whole text only

    Relaunch();  // closes the file; the next app starts with nothing in memory
    EXPECT_TRUE(Analytics::events().empty());
    EXPECT_FALSE(Analytics::initialized());
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"design|GameStart|||||", "resource||Sink|coin|250.0|Glove|Red",
                                        "design|Arcade:LifeCount2|||||"}));
}

// Events are sent from the caller's own (often temporary) strings: memory and file keep the texts
// whole after the caller's strings are gone or reused.
TEST_F(AnalyticsTest, EventsKeepTheirTextsAfterTheSendersStringsAreGone) {
    Analytics::Initialize();
    // 16 + 4 + 40 = 60 characters, too long for the small buffers inside common std::string
    // implementations, so the text lives on the heap.
    std::string id = "Endless:PlayTime" + std::to_string(1200) + std::string(40, 'x');
    Analytics::NewDesignEvent(id);
    const std::string expected = id;
    // The same length normally reuses the existing buffer, so a record that had kept only a
    // pointer or view would now read '#' characters.
    id.assign(id.size(), '#');
    {
        std::string currency = "coin-of-a-long-name", type = "GamePlayWithALongType",
                    item = "CatchRealFakeBall";
        Analytics::NewResourceEvent(ResourceFlow::Source, currency, 12.0f, type, item);
        currency.assign(currency.size(), '#');
        type.assign(type.size(), '#');
        item.assign(item.size(), '#');
    }
    Analytics::NewResourceEvent(ResourceFlow::Sink, "", 1.0f, "", "");  // stored as '', as before

    const auto& events = Analytics::events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].eventId, expected);
    EXPECT_EQ(events[1].currency, "coin-of-a-long-name");
    EXPECT_EQ(events[1].itemType, "GamePlayWithALongType");
    EXPECT_EQ(events[1].itemId, "CatchRealFakeBall");
    EXPECT_EQ(Analytics::CountDesignEvents(expected), 1);
    Relaunch();
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"design|" + expected + "|||||",
                                        "resource||Source|coin-of-a-long-name|12.0|GamePlayWithALongType|"
                                        "CatchRealFakeBall",
                                        "resource||Sink||1.0||"}));
    // Rows shows NULL and '' alike, so a direct query is needed to tell that the empty currency
    // was stored as text.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dataDir() / "analytics.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* nulls = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT count(*) FROM events WHERE kind = 'resource' AND currency IS NULL", -1,
                           &nulls, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(nulls), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(nulls, 0), 0);
    sqlite3_finalize(nulls);
    sqlite3_close(db);
}

TEST_F(AnalyticsTest, EventsBeforeInitializeAreRecordedWithOneWarning) {
    // Drops lines logged during set-up, so the count below covers this test's sends alone.
    Debug::ClearCapture();
    Analytics::NewDesignEvent("GameStart");
    Analytics::NewResourceEvent(ResourceFlow::Source, "coin", 5.0f, "Reward", "Video");
    EXPECT_FALSE(Analytics::initialized());
    Analytics::Initialize();
    Analytics::NewDesignEvent("Click:Store");

    EXPECT_TRUE(Analytics::initialized());
    EXPECT_EQ(Analytics::events().size(), 3u);
    int warnings = 0;
    // Adds 1 for a warning and 0 for other levels; two sends came before Initialize, yet one
    // warning is expected.
    for (const LogLine& line : Debug::lines()) warnings += line.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1);

    Analytics::Clear();
    EXPECT_FALSE(Analytics::HasDesignEvent("GameStart"));
    Relaunch();
    EXPECT_EQ(Rows().size(), 3u);  // Clear forgets the memory copy, not the log
}

TEST_F(AnalyticsTest, OnlyTheNewestEventsAreKeptFromOneStartToTheNext) {
    // This launch leaves a file with the events table in it, which the direct INSERT below needs.
    Analytics::NewDesignEvent("first");
    Relaunch();
    const auto size = [&] { return std::filesystem::file_size(dataDir() / "analytics.db"); };
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dataDir() / "analytics.db").c_str(), &db), SQLITE_OK);
        // n counts from 1 to three times kKeptEvents, giving rows old1, old2 and so on. The
        // timestamps pass the lower bound in Rows. The checkpoint moves the write-ahead log into
        // the main file, so the size measured next includes the new rows.
        const std::string sql =
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(AnalyticsLog::kKeptEvents * 3) +
            ") INSERT INTO events(timestamp_ms, game_time, kind, event_id) SELECT 1700000000000 + i, 0, "
            "'design', 'old' || i FROM n; PRAGMA wal_checkpoint(TRUNCATE);";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const auto grown = size();
    Relaunch();
    app().RunFrames(2);
    Analytics::NewDesignEvent("newest");  // opens the log, which prunes it first
    const std::vector<std::string> rows = Rows();
    // With a limit of 10, say, the file would hold "first" and old1 to old30; pruning leaves old21
    // to old30, and "newest" is added after that, which makes 11 rows starting at 2 * 10 + 1.
    ASSERT_EQ(rows.size(), static_cast<size_t>(AnalyticsLog::kKeptEvents) + 1);
    EXPECT_EQ(rows.front(), "design|old" + std::to_string(AnalyticsLog::kKeptEvents * 2 + 1) + "|||||");
    EXPECT_EQ(rows.back(), "design|newest|||||");
    Relaunch();
    // Deleting rows alone does not shrink an SQLite file, so this also needs the freed pages to be
    // given back.
    EXPECT_LT(size(), grown / 2);
}

// Opening the file would hold up the first frame: the events sent before it is drawn wait in
// memory, and come first once it opens, or when the app ends before that.
TEST_F(AnalyticsTest, TheFileOpensAfterTheFirstFrameWithTheEventsSentBeforeFirst) {
    const auto file = dataDir() / "analytics.db";
    Analytics::NewDesignEvent("GameStart");
    // One frame is not enough: the file is still absent after it, and the second event joins the
    // waiting one.
    app().Frame();
    Analytics::NewResourceEvent(ResourceFlow::Source, "coin", 5.0f, "Reward", "Video");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(Analytics::events().size(), 2u);  // the memory copy has them at once

    app().Frame();
    const std::vector<std::string> first{"design|GameStart|||||", "resource||Source|coin|5.0|Reward|Video"};
    EXPECT_EQ(Rows(), first);
    Analytics::NewDesignEvent("Click:Store");  // straight to the file from now on
    std::vector<std::string> all = first;
    all.push_back("design|Click:Store|||||");
    EXPECT_EQ(Rows(), all);

    // Gone before its first frame was drawn: nothing sent is lost, nor put out of order.
    Relaunch();
    Analytics::NewDesignEvent("GameStart");
    Analytics::NewDesignEvent("Quit");
    // The two new events are still in memory only, so the file shows the rows of the launch
    // before.
    EXPECT_EQ(Rows(), all);
    Relaunch();
    all.insert(all.end(), {"design|GameStart|||||", "design|Quit|||||"});
    EXPECT_EQ(Rows(), all);
}

}  // namespace
}  // namespace sh

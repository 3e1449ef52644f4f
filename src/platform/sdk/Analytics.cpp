/*
 * Keeps analytics events in two places: a static in-memory history that can be queried, and rows
 * in the current App's SQLite log. Both New...Event calls fill an AnalyticsEvent and pass it to
 * Record, which stamps the time, appends to the log and then pushes to the history. The log opens
 * its file late, so Append queues events until Open has run, and Open writes that queue before any
 * newer event. The texts in an event are views into the caller's memory, so whatever outlives the
 * call has to copy them.
 */
#include "platform/sdk/Analytics.h"

#include <sqlite3.h>
#include <algorithm>
#include <chrono>

#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"

namespace sh {

SH_REGISTER_STATICS(&Analytics::ResetState);

// Clears both flags as well as the history, so the early-event warning can be given once more.
// Rows already written by an AnalyticsLog stay.
void Analytics::ResetState() {
    initialized_ = false;
    warnedEarly_ = false;
    events_.clear();
}

// Recording does not wait for this call: the flag only decides whether Record warns. Repeated
// calls return before the log line.
void Analytics::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    Debug::Log("Analytics: initialized");
}

void Analytics::NewDesignEvent(std::string_view eventId) {
    AnalyticsEvent event;
    event.kind = AnalyticsEvent::Kind::Design;
    event.eventId = eventId;
    Record(event);
}

void Analytics::NewResourceEvent(ResourceFlow flow, std::string_view currency, float amount,
                                 std::string_view itemType, std::string_view itemId) {
    AnalyticsEvent event;
    event.kind = AnalyticsEvent::Kind::Resource;
    event.flow = flow;
    event.currency = currency;
    event.amount = amount;
    event.itemType = itemType;
    event.itemId = itemId;
    Record(event);
}

bool Analytics::HasDesignEvent(std::string_view eventId) {
    return CountDesignEvents(eventId) > 0;
}

// Scans what the history holds now, so events sent before a Clear no longer count. The kind is
// tested because resource events leave eventId empty and would otherwise match a search for an
// empty id.
int Analytics::CountDesignEvents(std::string_view eventId) {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const AnalyticsEvent& e) {
        return e.kind == AnalyticsEvent::Kind::Design && e.eventId == eventId;
    }));
}

const char* Analytics::FlowName(ResourceFlow flow) {
    return flow == ResourceFlow::Source ? "Source" : "Sink";
}

void Analytics::Record(AnalyticsEvent event) {
    // The real service queues early events too; the warning points at a scene without its InitGA.
    if (!initialized_ && !warnedEarly_) {
        warnedEarly_ = true;
        Debug::LogWarning("Analytics: event sent before Initialize; it is recorded anyway");
    }
    event.time = Time::realtimeSinceStartup;
    // Without a running App the event goes to the history alone.
    if (App::HasCurrent()) App::Current().Get<AnalyticsLog>().Append(event);
    events_.Push(event, &AnalyticsEvent::eventId, &AnalyticsEvent::currency, &AnalyticsEvent::itemType,
                 &AnalyticsEvent::itemId);
}

AnalyticsLog::AnalyticsLog(App& app) : file_(app.dataDir() / "analytics.db") {
    if (FirstFrameDrawn()) Open();
}

// The second frame begins once the first is on screen.
bool AnalyticsLog::FirstFrameDrawn() {
    return Time::frameCount >= 2;
}

void AnalyticsLog::BeginFrame() {
    if (!FirstFrameDrawn()) return;
    Open();
    Subsystem::BeginFrame();  // nothing more to do at the start of a frame
}

void AnalyticsLog::Open() {
    // The file is tried once per log: db_ is filled even when opening fails, so later calls end
    // here.
    if (db_) return;
    db_.emplace(file_, "Analytics",
                "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, timestamp_ms INTEGER NOT NULL, "
                "game_time REAL NOT NULL, kind TEXT NOT NULL, event_id TEXT, flow TEXT, currency TEXT, amount "
                "REAL, "
                "item_type TEXT, item_id TEXT);");
    // The queue is taken out before the checks below, so its memory is released even when the file
    // cannot be used.
    std::vector<Waiting> waiting = std::move(waiting_);
    waiting_ = {};
    if (!db_->isOpen()) return;
    const char* sql =
        "INSERT INTO events(timestamp_ms, game_time, kind, event_id, flow, currency, amount, item_type, "
        "item_id) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
    insert_ = SqliteStatement(db_->handle(), sql);
    // CREATE TABLE IF NOT EXISTS leaves an older table as it is, so a missing column first shows
    // here, as a statement that cannot be prepared.
    if (!insert_ && !db_->readOnly() && db_->RecoverDamaged("the events table has another shape")) {
        insert_ = SqliteStatement(db_->handle(), sql);
    }
    if (!insert_ || db_->readOnly()) return;
    // Comes before BEGIN because SQLite refuses VACUUM inside a transaction.
    Prune();
    if (waiting.empty()) return;
    // One commit for all of them.
    const bool inTransaction = sqlite3_exec(db_->handle(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    // If BEGIN failed, these inserts still run, each committing by itself, and COMMIT is skipped.
    for (const Waiting& w : waiting) {
        AnalyticsEvent event;
        event.kind = w.kind;
        event.eventId = w.eventId;
        event.flow = w.flow;
        event.currency = w.currency;
        event.amount = w.amount;
        event.itemType = w.itemType;
        event.itemId = w.itemId;
        event.time = w.time;
        Write(w.timestampMs, event);
    }
    // A failed COMMIT can leave the transaction open; ROLLBACK ends it, so that later events are
    // not caught in it.
    if (inTransaction && sqlite3_exec(db_->handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Debug::LogError("Analytics: could not append to analytics.db: " + db_->lastError());
        sqlite3_exec(db_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

// Only the newest events are kept, so the file (and the check that reads it at every start) stays
// small however long the game is played.
void AnalyticsLog::Prune() {
    // With 20000 kept and a highest id of 25000, the rows up to id 5000 go. In an empty table
    // MAX(id) is NULL, the comparison is never true and nothing is removed.
    SqliteStatement prune(db_->handle(), "DELETE FROM events WHERE id <= (SELECT MAX(id) FROM events) - ?1");
    if (!prune.Bind(1, static_cast<int64_t>(kKeptEvents)).Run()) return;
    const int removed = sqlite3_changes(db_->handle());
    if (removed == 0) return;
    // A big cut gives its pages back to the disk; a small one leaves them for the next events.
    if (removed >= kKeptEvents / 4) sqlite3_exec(db_->handle(), "VACUUM", nullptr, nullptr, nullptr);
    Debug::Log("Analytics: removed " + std::to_string(removed) + " old events, kept the newest " +
               std::to_string(kKeptEvents));
}

AnalyticsLog::~AnalyticsLog() {
    Open();  // the app ends before its first frame was drawn: what waits is written now
    // The statement is finalized before its connection closes. Open has filled db_ by now, even if
    // the file could not be opened.
    insert_ = {};
    db_->Close();
}

namespace {
// An empty text is stored as '' (a view without data would bind NULL).
std::string_view Text(std::string_view text) {
    return text.data() ? text : std::string_view("");
}
}  // namespace

void AnalyticsLog::Append(const AnalyticsEvent& event) {
    using namespace std::chrono;
    const int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // Covers an event sent in the second frame before this log's own BeginFrame has run.
    if (!db_ && FirstFrameDrawn()) Open();
    if (!db_) {
        waiting_.push_back({now, event.time, event.kind, event.flow, event.amount, std::string(Text(event.eventId)),
                            std::string(Text(event.currency)), std::string(Text(event.itemType)),
                            std::string(Text(event.itemId))});
        return;
    }
    Write(now, event);
}

void AnalyticsLog::Write(int64_t timestampMs, const AnalyticsEvent& event) {
    // Without a prepared statement the event stays in the history only.
    if (!insert_) return;
    insert_.Bind(1, timestampMs).Bind(2, event.time);
    if (event.kind == AnalyticsEvent::Kind::Design) {
        insert_.Bind(3, std::string_view("design")).Bind(4, Text(event.eventId));
    } else {
        insert_.Bind(3, std::string_view("resource"))
            .Bind(5, std::string_view(Analytics::FlowName(event.flow)))
            .Bind(6, Text(event.currency))
            .Bind(7, static_cast<double>(event.amount))
            .Bind(8, Text(event.itemType))
            .Bind(9, Text(event.itemId));
    }
    const bool ok = insert_.Run();
    // Only the first of a run of failures is logged: fail, fail, success, fail gives two messages.
    if (!ok && !writeFailing_)
        Debug::LogError("Analytics: could not append to analytics.db: " + db_->lastError());
    writeFailing_ = !ok;
}

}  // namespace sh

/*
 * Keeps typed key/value preferences in a map and mirrors each change to a SQLite table through
 * three prepared statements. A set or single-key delete tries the table first, then notes the
 * outcome (in undo_ inside a transaction, in dirty_ outside one), and only then changes the map,
 * so the old value can still be captured. Flush replays what is dirty in one SQL transaction,
 * reopening the file first when it cannot be written; AfterUpdate and the destructor drive it. The
 * static PlayerPrefs calls at the end forward to the store of the current App.
 */
#include "platform/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/engine/Debug.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/render/GUI.h"

namespace sh {
namespace {

// The value column has no declared type, so SQLite keeps each value in the form it was bound with.
// The upsert's ON CONFLICT(key) relies on the primary key. IF NOT EXISTS leaves an existing table
// alone whatever its columns are, which is why the constructor still has to check that the write
// statements prepare.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT "
    "ROWID;";

// These words match the ones Write stores in the type column and ReadValue compares against.
const char* TypeText(PlayerPrefs::Type type) {
    switch (type) {
        case PlayerPrefs::Type::Int:
            return "int";
        case PlayerPrefs::Type::Float:
            return "float";
        case PlayerPrefs::Type::String:
            return "string";
    }
    return "?";
}

// Reopening runs the integrity check, so a store that cannot write tries it at most this often.
constexpr double kReopenEverySeconds = 1.0;
// At quit a pending write may wait this long for another program's lock.
constexpr int kQuitWaitMs = 1000;

// Gives the shortest text that reads back as the same float: 0.1f becomes "0.1", where
// std::to_string would give "0.100000".
std::string FloatText(float value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

}  // namespace

PrefsStore::PrefsStore(App& app) : PrefsStore(app.dataDir() / "prefs.db") {}

PrefsStore::PrefsStore(std::filesystem::path file) : db_(std::move(file), "PlayerPrefs", kSchema) {
    Prepare();
    // A table of another shape is no damage (SQLite reads it fine): what can be read is kept, the file
    // stays as it is, and changes live in memory behind the notice, as for a read-only file.
    if (db_.isOpen() && !db_.readOnly() && !(upsert_ && erase_ && eraseAll_)) {
        // All three go together, so writable() turns false and no kind of change reaches the file.
        // Left alive, "DELETE FROM prefs" would still work on a table that merely lacks a type
        // column, and DeleteAll would empty it.
        upsert_ = {}, erase_ = {}, eraseAll_ = {};
        otherShape_ = true;
        Debug::LogError("PlayerPrefs: the prefs table in " + db_.file().string() +
                        " has another shape than the game writes (" + db_.lastError() +
                        "); its values are read, the file is kept as it is, and changes are kept in memory");
    }
    // Runs for a read-only file and a table of another shape too: reading needs none of the write
    // statements.
    Load();
}

PrefsStore::~PrefsStore() {
    // An open transaction was never committed, so its values are undone first. This also has to
    // precede Flush, which refuses to run inside a transaction.
    if (inTransaction_) RollbackTransaction();
    if (pendingCount() > 0) {
        db_.SetBusyTimeout(kQuitWaitMs);
        if (!Flush()) {
            Debug::LogError("PlayerPrefs: " + std::to_string(pendingCount()) +
                            " changes could not be saved before quitting (" + lastWriteError_ + ")");
        }
    }
    // Statements first: the connection cannot close under them.
    upsert_ = {}, erase_ = {}, eraseAll_ = {};
    db_.Close();
}

// Builds the write statements for the current connection; they must be rebuilt after each reopen.
// One that does not prepare stays empty and tests false, which writable() and the write paths rely
// on.
void PrefsStore::Prepare() {
    if (!db_.isOpen()) return;
    // Quiet: a table of another shape is reported once, by the caller.
    upsert_ = SqliteStatement(db_.handle(),
                              "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                              true);
    erase_ = SqliteStatement(db_.handle(), "DELETE FROM prefs WHERE key = ?1", true);
    eraseAll_ = SqliteStatement(db_.handle(), "DELETE FROM prefs", true);
}

// Turns a row into a typed value, or nothing when the type word and the stored form disagree. The
// caller passes the column positions because Load and OnDisk select different columns.
std::optional<PrefsStore::Value> PrefsStore::ReadValue(const SqliteStatement& row, int typeColumn,
                                                       int valueColumn) {
    // Asked before the value is fetched: SQLite may convert a column while fetching it, after
    // which its reported type is undefined.
    const int storage = row.ColumnType(valueColumn);
    // Without a type column the stored value's own type is all there is to go by.
    const std::string type = row.ColumnType(typeColumn) == SQLITE_NULL ? ""
                                                                       : row.ColumnText(typeColumn);
    const bool numeric = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
    if ((type == "int" || type.empty()) && storage == SQLITE_INTEGER) {
        const int64_t value = row.ColumnInt(valueColumn);
        // SQLite integers have 64 bits. A stored 3000000000 is above the int maximum of
        // 2147483647, so it counts as unreadable instead of being cut down to another number.
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
            return Value(static_cast<int>(value));
    } else if ((type == "float" && numeric) || (type.empty() && storage == SQLITE_FLOAT)) {
        return Value(static_cast<float>(row.ColumnDouble(valueColumn)));
    } else if ((type == "string" || type.empty()) && storage == SQLITE_TEXT) {
        return Value(row.ColumnText(valueColumn));
    }
    return std::nullopt;
}

// Merges the file into memory without replacing anything already there, so it serves both the
// first start and a reopen.
void PrefsStore::Load() {
    if (!db_.isOpen()) return;
    SqliteStatement select(db_.handle(), "SELECT key, type, value FROM prefs", true);
    // A table without a type column fails the first query. Selecting NULL in its place keeps the
    // column positions, and ReadValue then goes by the stored form alone.
    if (!select) select = SqliteStatement(db_.handle(), "SELECT key, NULL, value FROM prefs", true);
    if (!select) {
        // Each reopen attempt that gets a connection loads again, so this is logged once per
        // store.
        if (std::exchange(unreadableLogged_, true)) return;
        Debug::LogError("PlayerPrefs: the prefs table in " + db_.file().string() +
                        " has no key and value to read (" + db_.lastError() + "); saved values start empty");
        return;
    }
    while (select.Step()) {
        std::string key = select.ColumnText(0);
        // After a reopen the changes made in memory meanwhile win over the file.
        if (dirtyAll_ || dirty_.count(key) || values_.count(key)) continue;
        if (std::optional<Value> value = ReadValue(select, 1, 2)) {
            values_.emplace(std::move(key), std::move(*value));
            continue;
        }
        const std::string type = select.ColumnText(1);
        Debug::LogWarning("PlayerPrefs: ignoring saved key \"" + key + "\": a " + (type.empty() ? "value" : type) +
                          " that cannot be read; it reads as its default");
    }
}

// Queries the file afresh and compares it with memory. A row that ReadValue cannot read counts as
// absent.
bool PrefsStore::OnDisk(std::string_view key) const {
    if (!db_.isOpen()) return false;
    SqliteStatement select(db_.handle(), "SELECT type, value FROM prefs WHERE key = ?1", true);
    if (!select) return false;
    select.Bind(1, key);
    std::optional<Value> stored;
    if (select.Step()) stored = ReadValue(select, 0, 1);
    select.Reset();
    auto it = values_.find(key);
    if (it == values_.end()) return !stored;
    if (!stored) return false;
    // A float goes through a double on disk and back: compared as the float it reads as.
    return *stored == it->second;
}

template <class T>
const T* PrefsStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    const int* found = Find<int>(key);
    return found ? *found : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* found = Find<float>(key);
    return found ? *found : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* found = Find<std::string>(key);
    return found ? *found : std::string(defaultValue);
}

bool PrefsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PrefsStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void PrefsStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void PrefsStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

// Inside a transaction a write goes to disk only while the transaction holds: one that could not
// begin, or that SQLite ended after an error, must not let its values land one by one.
bool PrefsStore::TransactionHolds() {
    if (!inTransaction_) return true;
    // Autocommit being on means SQLite has no transaction open, although this store still believes
    // in one. SQLite can roll back by itself on errors such as a full disk; the next write would
    // then commit alone.
    if (!transactionFailed_ && db_.isOpen() && sqlite3_get_autocommit(db_.handle())) transactionFailed_ = true;
    return !transactionFailed_;
}

// Memory takes the value even when the write fails, so readers see the new value while it waits in
// dirty_. NoteWrite has to run before the map changes, because it copies the old value from there.
void PrefsStore::Set(std::string_view key, Value value) {
    const bool ok = TransactionHolds() && Write(key, value);
    NoteWrite(key, ok);
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

// Puts one value in the table and leaves the bookkeeping to the caller. Set uses it for new
// changes and WriteAllPending for waiting ones. On failure lastWriteError_ holds the reason.
bool PrefsStore::Write(std::string_view key, const Value& value) {
    if (!upsert_) {
        lastWriteError_ = !db_.isOpen()  ? "the file cannot be opened: " + db_.openError()
                          : otherShape_ ? std::string("the prefs table has another shape than the game writes")
                                        : std::string("the prefs table cannot be written");
        return false;
    }
    if (beforeWrite) beforeWrite(key);
    upsert_.Bind(1, key);
    if (const int* i = std::get_if<int>(&value)) {
        upsert_.Bind(2, std::string_view("int")).Bind(3, static_cast<int64_t>(*i));
    } else if (const float* f = std::get_if<float>(&value)) {
        upsert_.Bind(2, std::string_view("float"));
        // SQLite turns a NaN into NULL; keep the row readable as a float.
        if (std::isnan(*f)) {
            upsert_.Bind(3, 0.0);
        } else {
            // A double holds every finite float exactly, so the value comes back unchanged when it
            // is narrowed on reading.
            upsert_.Bind(3, static_cast<double>(*f));
        }
    } else {
        upsert_.Bind(2, std::string_view("string")).Bind(3, std::string_view(std::get<std::string>(value)));
    }
    const bool ok = upsert_.Run();
    if (!ok) lastWriteError_ = db_.lastError();
    return ok;
}

// Called before memory takes the change: a transaction keeps the value it is about to replace.
void PrefsStore::NoteWrite(std::string_view key, bool ok) {
    if (inTransaction_) {
        // One failed write spoils the whole transaction: later writes are held back from the file
        // and Commit rolls back.
        if (!ok) transactionFailed_ = true;
        // Only the first touch is recorded. If coins go 50, 40, 30 in one transaction, undo_ keeps
        // 50; an empty entry means the key did not exist.
        if (undo_.find(key) == undo_.end()) {
            auto old = values_.find(key);
            undo_.emplace(std::string(key),
                          old == values_.end() ? std::nullopt : std::optional<Value>(old->second));
        }
    } else {
        MarkWritten(key, ok);
    }
}

// A successful write also settles an older failed one for the same key, since the file now has the
// newest value.
void PrefsStore::MarkWritten(std::string_view key, bool ok) {
    if (ok) {
        if (auto it = dirty_.find(key); it != dirty_.end()) dirty_.erase(it);
    } else {
        dirty_.emplace(key);
    }
    ReportWrite(ok, key);
}

void PrefsStore::DeleteKey(std::string_view key) {
    // Deleting a key that has no row still succeeds, as the statement simply affects nothing.
    const bool ok = TransactionHolds() && erase_ && erase_.Bind(1, key).Run();
    if (!ok) lastWriteError_ = db_.isOpen() ? db_.lastError() : "the file cannot be opened";
    NoteWrite(key, ok);
    auto it = values_.find(key);
    // Erased from memory even when the file refused. A key in dirty_ but not in values_ is how a
    // waiting delete is represented.
    if (it != values_.end()) values_.erase(it);
}

void PrefsStore::DeleteAll() {
    const bool ok = eraseAll_ && eraseAll_.Run();
    if (!ok) lastWriteError_ = db_.isOpen() ? db_.lastError() : "the file cannot be opened";
    // Waiting changes to single keys no longer matter: either the table is now empty, or dirtyAll_
    // makes the next flush empty it and write back whatever memory holds by then.
    dirty_.clear();
    dirtyAll_ = !ok;
    ReportWrite(ok, "every key");
    values_.clear();
}

// The old statements belong to the connection about to be closed, so they go first and are
// prepared again afterwards. The values are loaded even if the file opens read-only, but the
// result is true only when writing is possible.
bool PrefsStore::Reopen() {
    upsert_ = {}, erase_ = {}, eraseAll_ = {};
    const bool ok = db_.Reopen();
    Prepare();
    if (db_.isOpen()) Load();
    return ok && writable();
}

bool PrefsStore::WriteAllPending() {
    // IMMEDIATE takes the write lock at the start, so a lock held by another program shows up
    // here, before any row is touched.
    if (sqlite3_exec(db_.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        lastWriteError_ = db_.lastError();
        return false;
    }
    bool ok = true;
    // A waiting DeleteAll makes memory the full truth: with a=1 and b=2 in memory, every row is
    // deleted, a and b are written, and the commit makes the swap atomic. Keys in dirty_ need no
    // separate pass.
    if (dirtyAll_) {
        ok = eraseAll_ && eraseAll_.Run();
        for (auto it = values_.begin(); ok && it != values_.end(); ++it) ok = Write(it->first, it->second);
    } else {
        for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
            auto value = values_.find(*it);
            ok = value != values_.end() ? Write(value->first, value->second)
                                        : erase_ && erase_.Bind(1, *it).Run();
        }
    }
    if (ok) ok = sqlite3_exec(db_.handle(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        // Taken before the ROLLBACK, which would replace the connection's message. The rollback
        // itself is skipped when SQLite has already ended the transaction.
        lastWriteError_ = db_.lastError();
        if (!sqlite3_get_autocommit(db_.handle()))
            sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return ok;
}

// Either everything waiting lands or dirty_ and dirtyAll_ stay as they were, so the next attempt
// starts from the same set.
bool PrefsStore::Flush() {
    if (pendingCount() == 0) return true;
    if (inTransaction_) return false;
    // A table of another shape stays as it is for the run; the next start reads it again.
    if (otherShape_) return false;
    if (!writable() && !Reopen()) return false;
    // Counted after a possible reopen and before the sets are cleared. A waiting DeleteAll counts
    // as one, so with two changed keys after it the log says 3.
    const size_t count = pendingCount();
    if (!WriteAllPending()) {
        ReportWrite(false, "the changes waiting to be saved");
        return false;
    }
    dirty_.clear();
    dirtyAll_ = false;
    writeFailing_ = false;
    Debug::Log("PlayerPrefs: saved " + std::to_string(count) + " changes that were waiting");
    return true;
}

void PrefsStore::AfterUpdate() {
    if (pendingCount() > 0 && !inTransaction_) {
        const double now = Time::realtimeSinceStartup;
        // With a writable file a retry is cheap enough for each frame. Otherwise Flush would
        // reopen the file, so attempts are spaced: one at 12.3 s allows the next from 13.3 s.
        if (writable()) {
            Flush();
        } else if (now >= nextReopen_) {
            nextReopen_ = now + kReopenEverySeconds;
            Flush();
        }
    }
    if (!noticeShown()) return;
    // The colour and font size are shared GUI state, so they are put back after the label is
    // drawn.
    const Color colour = GUI::color;
    const int size = GUI::fontSize;
    GUI::color = Color(1.0f, 0.85f, 0.3f, 1.0f);
    GUI::fontSize = 18;
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    GUI::Label(Rect(w * 0.05f, h * 0.01f, w * 0.9f, 28.0f), kNotice);
    GUI::color = colour;
    GUI::fontSize = size;
}

bool PrefsStore::noticeShown() const {
    return savingBlocked() || Time::realtimeSinceStartup < refusedNoticeUntil_;
}

// True means the scope is open, not that SQLite began a transaction. If it could not,
// transactionFailed_ is set, so the writes change memory only and Commit later undoes them and
// returns false.
bool PrefsStore::BeginTransaction() {
    if (inTransaction_) return false;
    inTransaction_ = true;
    transactionFailed_ = false;
    undo_.clear();
    if (!writable()) {
        transactionFailed_ = true;
        return true;
    }
    // A purchase may wait a moment for the command line's lock, never seconds.
    sqlite3_busy_timeout(db_.handle(), 250);
    if (sqlite3_exec(db_.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        transactionFailed_ = true;
        lastWriteError_ = db_.lastError();
    }
    // The short wait was set on the connection directly, so the configured timeout is still known
    // and can be restored here.
    db_.SetBusyTimeout(db_.busyTimeout());
    return true;
}

bool PrefsStore::CommitTransaction() {
    if (!inTransaction_) return false;
    bool ok = db_.isOpen() && !transactionFailed_;
    if (ok) ok = sqlite3_exec(db_.handle(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        // Read before the rollback, whose own statement would replace the message.
        const std::string why = db_.isOpen() ? db_.lastError() : std::string("no saved-values file");
        // inTransaction_ must still be set at this point, or the rollback would return without
        // restoring anything.
        RollbackTransaction();
        Debug::LogError("PlayerPrefs: a set of values could not be saved together (" + why +
                        "); none of them was changed");
        refusedNoticeUntil_ = Time::realtimeSinceStartup + kRefusedNoticeSeconds;
        return false;
    }
    inTransaction_ = false;
    for (const auto& [key, old] : undo_) {
        // A touched key may have been waiting from an earlier failed write. The commit stored its
        // newest value, so nothing is left to retry.
        if (auto it = dirty_.find(key); it != dirty_.end()) dirty_.erase(it);
    }
    undo_.clear();
    ReportWrite(true, "a transaction");
    return true;
}

// Puts file and memory back as they were before the transaction. dirty_ is left alone: a key that
// was waiting with 5 and was set to 6 here returns to 5 and still waits to be written.
void PrefsStore::RollbackTransaction() {
    if (!inTransaction_) return;
    // SQLite may have no transaction to undo, because it never began or was already ended by an
    // error.
    if (db_.isOpen() && !sqlite3_get_autocommit(db_.handle())) {
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    for (auto& [key, old] : undo_) {
        if (old) {
            values_[key] = std::move(*old);
        } else if (auto it = values_.find(key); it != values_.end()) {
            values_.erase(it);
        }
    }
    undo_.clear();
    inTransaction_ = false;
}

// Only the first failure of a run is logged, so a full disk does not flood the log.
void PrefsStore::ReportWrite(bool ok, std::string_view what) {
    // Without a connection the failure was already logged when the file did not open.
    if (!db_.isOpen()) return;
    if (!ok && !writeFailing_) {
        Debug::LogError("PlayerPrefs: could not save \"" + std::string(what) + "\" (" + lastWriteError_ +
                        "); progress cannot be saved right now, the change is kept in memory and written "
                        "again until it lands");
    }
    // A success re-arms the log: of the results fail, fail, success, fail, the first and the last
    // are logged.
    writeFailing_ = !ok;
}

// The map is ordered, so the entries come out sorted by key as PlayerPrefs promises.
std::vector<PlayerPrefs::Entry> PrefsStore::Entries() const {
    std::vector<PlayerPrefs::Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) {
            out.push_back({key, PlayerPrefs::Type::Int, std::to_string(*i)});
        } else if (const float* f = std::get_if<float>(&value)) {
            out.push_back({key, PlayerPrefs::Type::Float, FloatText(*f)});
        } else {
            out.push_back({key, PlayerPrefs::Type::String, std::get<std::string>(value)});
        }
    }
    return out;
}

// The static front reaches the store of the running App.
namespace {
// Null when no App is running. Getters then return the caller's default and deletes do nothing,
// while setters log that the value is lost.
PrefsStore* CurrentStore() {
    return App::HasCurrent() ? &App::Current().Get<PrefsStore>() : nullptr;
}

void NoApp(std::string_view key) {
    Debug::LogError("PlayerPrefs: no running App; \"" + std::string(key) + "\" is not saved");
}
}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    PrefsStore* store = CurrentStore();
    return store ? store->GetInt(key, defaultValue) : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    if (PrefsStore* store = CurrentStore()) return store->SetInt(key, value);
    NoApp(key);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    PrefsStore* store = CurrentStore();
    return store ? store->GetFloat(key, defaultValue) : defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    if (PrefsStore* store = CurrentStore()) return store->SetFloat(key, value);
    NoApp(key);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    PrefsStore* store = CurrentStore();
    return store ? store->GetString(key, defaultValue) : std::string(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    if (PrefsStore* store = CurrentStore()) return store->SetString(key, value);
    NoApp(key);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    PrefsStore* store = CurrentStore();
    return store && store->HasKey(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    if (PrefsStore* store = CurrentStore()) store->DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
    if (PrefsStore* store = CurrentStore()) store->DeleteAll();
}

// False without a running App, and also while a transaction is open with changes waiting.
bool PlayerPrefs::Save() {
    PrefsStore* store = CurrentStore();
    return store && store->Flush();
}

std::vector<PlayerPrefs::Entry> PlayerPrefs::Entries() {
    PrefsStore* store = CurrentStore();
    return store ? store->Entries() : std::vector<Entry>{};
}

PlayerPrefs::Transaction::Transaction() {
    // Stays closed without an App or when another transaction is open. An inner one therefore
    // cannot roll back the outer one, and writes made under it belong to the outer.
    if (PrefsStore* store = CurrentStore()) open_ = store->BeginTransaction();
}

PlayerPrefs::Transaction::~Transaction() {
    if (!open_) return;
    if (PrefsStore* store = CurrentStore()) store->RollbackTransaction();
}

bool PlayerPrefs::Transaction::Commit() {
    if (!open_) return false;
    // Cleared whatever the outcome: a failed commit has already rolled back, so the destructor
    // must not do it again.
    open_ = false;
    PrefsStore* store = CurrentStore();
    return store && store->CommitTransaction();
}

const char* PlayerPrefs::TypeName(Type type) {
    return TypeText(type);
}

}  // namespace sh

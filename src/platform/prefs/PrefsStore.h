#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/App.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/SqliteFile.h"

namespace sh {

// The App's preference store: <data dir>/prefs.db, one row per key with its type. Reads come from
// the copy in memory; each write is committed before the call returns, so a killed process keeps it.
// A write that does not land (full disk, read-only file, a lock held elsewhere, a table that refuses
// it) stays pending in memory and is written again every frame and at quit until it lands; while
// any is pending, or the file can only be read, a notice on screen says progress cannot be saved.
class PrefsStore : public Subsystem {
  public:
    explicit PrefsStore(App& app);
    explicit PrefsStore(std::filesystem::path file);
    ~PrefsStore() override;

    int GetInt(std::string_view key, int defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    std::vector<PlayerPrefs::Entry> Entries() const;

    // See PlayerPrefs::Transaction. Begin is false when one is open already.
    bool BeginTransaction();
    bool CommitTransaction();
    void RollbackTransaction();
    bool inTransaction() const { return inTransaction_; }

    // False when the file could not be opened at all: values then live only as long as the App.
    bool persistent() const { return db_.isOpen(); }
    // Open for writing (not read-only, not in memory only, a table the game can write).
    bool writable() const { return db_.isOpen() && !db_.readOnly() && upsert_ && erase_ && eraseAll_; }
    // The prefs table has a shape the game cannot write (no primary key, no type column, a view...).
    bool otherShape() const { return otherShape_; }
    // Whether the file holds the value `key` has in memory (or lacks it, as memory does): a trigger
    // may quietly ignore a write that SQLite reports as done.
    bool OnDisk(std::string_view key) const;
    // For tests: runs before each value goes to the file, to change the world between two writes.
    std::function<void(std::string_view key)> beforeWrite;
    bool readOnly() const { return db_.readOnly(); }

    // Writes every pending change now (reopening the file for writing if needed). True when nothing
    // is left pending.
    bool Flush();
    // Forgets the pending changes (they stay in memory but are no longer written).
    void DiscardPending() { dirty_.clear(), dirtyAll_ = false; }
    size_t pendingCount() const { return dirty_.size() + (dirtyAll_ ? 1 : 0); }
    // Progress cannot be saved right now: changes are pending, the file cannot be written, or what
    // was written cannot reach lasting storage.
    bool savingBlocked() const {
        return pendingCount() > 0 || !writable() || (SqliteFile::lastingCopyFails && SqliteFile::lastingCopyFails());
    }
    // Why the last write did not land (SQLite's message); empty when none failed.
    const std::string& lastWriteError() const { return lastWriteError_; }
    // How long a write waits for another program's lock (the game: not at all, it retries).
    void SetBusyTimeout(int milliseconds) { db_.SetBusyTimeout(milliseconds); }

    // The line shown on screen while savingBlocked(), and for a few seconds after a set of values
    // could not be saved together: nothing of it waits to be written, but the player is told.
    static constexpr const char* kNotice = "Progress cannot be saved right now - the game keeps trying";
    static constexpr double kRefusedNoticeSeconds = 4.0;
    bool noticeShown() const;

    // Retries pending writes and shows the notice.
    void AfterUpdate() override;
    const std::filesystem::path& file() const { return db_.file(); }
    const std::filesystem::path& movedAsideTo() const { return db_.movedAsideTo(); }
    // Why the file did not open for writing at start; empty when it did.
    const std::string& openError() const { return db_.openError(); }

  private:
    using Value = std::variant<int, float, std::string>;

    void Prepare();
    void Load();
    static std::optional<Value> ReadValue(const SqliteStatement& row, int typeColumn, int valueColumn);
    bool TransactionHolds();
    void Set(std::string_view key, Value value);
    bool Write(std::string_view key, const Value& value);
    void ReportWrite(bool ok, std::string_view what);
    void NoteWrite(std::string_view key, bool ok);
    void MarkWritten(std::string_view key, bool ok);
    bool WriteAllPending();
    bool Reopen();
    template <class T>
    const T* Find(std::string_view key) const;

    SqliteFile db_;
    SqliteStatement upsert_, erase_, eraseAll_;
    std::map<std::string, Value, std::less<>> values_;
    bool writeFailing_ = false;
    bool otherShape_ = false;
    bool unreadableLogged_ = false;
    // Keys whose value (or absence) in memory is not on disk yet; dirtyAll_: a DeleteAll did not land.
    std::set<std::string, std::less<>> dirty_;
    bool dirtyAll_ = false;
    std::string lastWriteError_;
    double nextReopen_ = 0.0;
    bool inTransaction_ = false;
    bool transactionFailed_ = false;
    double refusedNoticeUntil_ = -1.0;  // realtime
    // Each key's value before the open transaction first touched it (none: it did not exist).
    std::map<std::string, std::optional<Value>, std::less<>> undo_;
};

}  // namespace sh

#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace sh {

// One SQLite file in the data folder, opened in WAL mode. Only real damage (SQLite says the file is
// corrupt or not a database, or the integrity check fails) moves a file aside (with its -wal and
// -shm) for a fresh one. A file that can be read but not written (full disk, read-only file or
// mount, no permission) is opened read-only instead, so its values are still there; if nothing can
// be opened the owner keeps working in memory (isOpen() is false). Every step is logged, nothing
// throws.
class SqliteFile {
  public:
    // `label` names the owner in log lines ("PlayerPrefs"); `schema` is run on every open and must be
    // idempotent (CREATE TABLE IF NOT EXISTS ...).
    SqliteFile(std::filesystem::path file, std::string label, std::string schema);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    // Open, but writes cannot land; see Reopen().
    bool readOnly() const { return readOnly_; }
    sqlite3* handle() const { return db_; }
    const std::filesystem::path& file() const { return file_; }
    // Where a damaged file went during this open; empty when nothing was moved.
    const std::filesystem::path& movedAsideTo() const { return movedAsideTo_; }
    // The last SQLite error message of this connection.
    std::string lastError() const;
    // Why the first open did not give a writable file; empty when it did.
    const std::string& openError() const { return openError_; }

    // For a file that opened but turned out unusable to the owner (a table of another shape): closes
    // it, moves it aside and starts a fresh one. False when the owner must work in memory.
    bool RecoverDamaged(std::string why);

    // Frees the connection; statements prepared on it must be gone before.
    void Close();

    // Tries again to open the file for writing (after a read-only or failed open). Never moves a
    // file aside: a retry must not throw away values that were read at start. True when writable;
    // otherwise the previous state is kept. Statements prepared on the old connection must be gone.
    bool Reopen();

    // How long a write waits for another connection's lock. The game keeps it short and retries
    // later; the command line can afford to wait.
    void SetBusyTimeout(int milliseconds);
    int busyTimeout() const { return busyMs_; }

    // SQLite's verdict on a result code: corruption or not a database. Anything else (full disk,
    // I/O error, read-only, busy, no permission) says nothing about the file.
    static bool IsDamage(int rc);

    // Gives a name that does not exist yet: <file>.corrupt-YYYYMMDD-HHMMSS, with -2, -3... if needed.
    static std::filesystem::path CorruptName(const std::filesystem::path& file);

    // Files in this folder are thrown away after the run (a simulation's scratch save): they skip
    // fsync. Never the player's own folder.
    static void SetScratchFolder(std::filesystem::path folder) { scratchFolder_ = std::move(folder); }

    // Where the file system is not lasting storage by itself (a browser's, copied to IndexedDB):
    // told of every writable connection to a saved file, and asked whether copying it fails now.
    static inline void (*onOpenedForWriting)(sqlite3* db) = nullptr;
    static inline bool (*lastingCopyFails)() = nullptr;

  private:
    enum class OpenResult { Ok, ReadOnly, Damaged, CannotOpen };
    OpenResult TryOpen(std::string& why);
    OpenResult TryOpenReadOnly(std::string& why);
    void LogReadOnly(const std::string& why);
    bool MoveAside(std::string& why);
    void LogMemoryOnly(const std::string& why);
    void MakeSideFilesWritable();

    std::filesystem::path file_;
    std::string label_;
    std::string schema_;
    std::filesystem::path movedAsideTo_;
    std::string openError_;
    sqlite3* db_ = nullptr;
    static inline std::filesystem::path scratchFolder_;
    bool readOnly_ = false;
    int busyMs_ = 0;
};

// A prepared statement that resets itself after every use; parameters are always bound, never
// pasted into the SQL.
class SqliteStatement {
  public:
    SqliteStatement() = default;
    // `quiet`: a statement that may not fit the file (probing a table's shape) logs no error.
    SqliteStatement(sqlite3* db, std::string_view sql, bool quiet = false);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

    SqliteStatement& Bind(int index, int64_t value);
    SqliteStatement& Bind(int index, double value);
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& BindNull(int index);

    // Runs a statement that returns no rows; true when it completed. Resets afterwards.
    bool Run();
    // Steps through rows: true while a row is available. Call Reset() when done early.
    bool Step();
    void Reset();

    int ColumnType(int column) const;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT...
    int64_t ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    std::string ColumnText(int column) const;

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace sh

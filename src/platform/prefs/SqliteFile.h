#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace sh {

// One SQLite file in the data folder, opened in WAL mode. A file that is not a healthy database is
// moved aside (with its -wal and -shm) and a fresh one is started; if even that fails, the owner
// keeps working in memory (isOpen() is false). Every step is logged, nothing throws.
class SqliteFile {
  public:
    // `label` names the owner in log lines ("PlayerPrefs"); `schema` is run on every open and must be
    // idempotent (CREATE TABLE IF NOT EXISTS ...).
    SqliteFile(std::filesystem::path file, std::string label, std::string schema);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }
    const std::filesystem::path& file() const { return file_; }
    // Where a damaged file went during this open; empty when nothing was moved.
    const std::filesystem::path& movedAsideTo() const { return movedAsideTo_; }
    // The last SQLite error message of this connection.
    std::string lastError() const;

    // For a file that opened but turned out unusable to the owner (a table of another shape): closes
    // it, moves it aside and starts a fresh one. False when the owner must work in memory.
    bool RecoverDamaged(std::string why);

    // Frees the connection; statements prepared on it must be gone before.
    void Close();

    // Gives a name that does not exist yet: <file>.corrupt-YYYYMMDD-HHMMSS, with -2, -3... if needed.
    static std::filesystem::path CorruptName(const std::filesystem::path& file);

    // Files in this folder are thrown away after the run (a simulation's scratch save): they skip
    // fsync. Never the player's own folder.
    static void SetScratchFolder(std::filesystem::path folder) { scratchFolder_ = std::move(folder); }

  private:
    enum class OpenResult { Ok, Damaged, CannotOpen };
    OpenResult TryOpen(std::string& why);
    bool MoveAside(std::string& why);
    void LogMemoryOnly(const std::string& why);

    std::filesystem::path file_;
    std::string label_;
    std::string schema_;
    std::filesystem::path movedAsideTo_;
    sqlite3* db_ = nullptr;
    static inline std::filesystem::path scratchFolder_;
};

// A prepared statement that resets itself after every use; parameters are always bound, never
// pasted into the SQL.
class SqliteStatement {
  public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, std::string_view sql);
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

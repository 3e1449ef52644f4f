#include "platform/prefs/SqliteFile.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/engine/DataFile.h"
#include "platform/engine/Debug.h"
#include "platform/prefs/SqliteMemory.h"

namespace sh {
namespace fs = std::filesystem;

namespace {
// Before main, so SQLite starts on the pooled allocator whoever opens a file first.
[[maybe_unused]] const bool kSqliteMemory = InstallSqliteMemory();

// += extends the file name itself, where /= would add a path component: "prefs.db" with "-wal"
// gives "prefs.db-wal", the name SQLite uses for its side file.
fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

// symlink_status looks at the link itself, so a dangling link counts as present and CorruptName
// does not hand out its name.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// At open the game may wait a moment for a lock held by the command line; later writes do not wait.
constexpr int kOpenWaitMs = 500;

// Reads every page, so garbage shows up here rather than on the first write. SQLITE_OK with the
// check's verdict, or the error that stopped it.
int Check(sqlite3* db, std::string& verdict, std::string& message) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            // A sound file yields the single row "ok", a bad one yields rows describing problems,
            // so the first row decides. The text belongs to the statement and has to be copied
            // before sqlite3_finalize.
            const unsigned char* text = sqlite3_column_text(check, 0);
            verdict = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            // Finishing without a row means there is no verdict, so it becomes an error instead of
            // passing as a completed check.
            rc = SQLITE_ERROR;
        }
    }
    message = sqlite3_errmsg(db);
    sqlite3_finalize(check);
    return rc;
}

// A path as a file: URI, so "?" and "#" in folder names stay part of the name.
std::string FileUri(const fs::path& file) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file:";
    // unsigned char keeps bytes above 127 non-negative, which both isalnum and the hex index need.
    // A space (0x20) becomes "%20": hex[2], then hex[0].
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

// Extended result codes keep their detail above the low byte: SQLITE_CORRUPT_VTAB is 267, and 267
// & 0xff is 11, which is SQLITE_CORRUPT.
bool SqliteFile::IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

SqliteFile::SqliteFile(fs::path file, std::string label, std::string schema)
    : file_(std::move(file)), label_(std::move(label)), schema_(std::move(schema)) {
    std::string why;
    const OpenResult result = TryOpen(why);
    openError_ = why;
    if (result == OpenResult::Damaged) {
        RecoverDamaged(why);
    } else if (result == OpenResult::ReadOnly) {
        LogReadOnly(why);
    } else if (result == OpenResult::CannotOpen) {
        LogMemoryOnly(why);
    }
}

// Closing first means the rename does not touch a file this object still holds open. `why` arrives
// as the reason for the move and is then overwritten by a failing second open. There is one
// attempt: a fresh file that fails as well is logged, not moved again. A read-only result also
// returns false, but its connection stays open.
bool SqliteFile::RecoverDamaged(std::string why) {
    Close();
    if (!MoveAside(why)) return false;
    const OpenResult result = TryOpen(why);
    if (result == OpenResult::Ok) return true;
    if (result == OpenResult::ReadOnly) {
        LogReadOnly(why);
    } else {
        Close();
        LogMemoryOnly(why);
    }
    return false;
}

// A connection that can already write is left alone, so calling this again is cheap. Otherwise the
// old one is closed before the attempt, and false may still come with a new read-only connection,
// so the owner has to prepare its statements again either way.
bool SqliteFile::Reopen() {
    if (db_ && !readOnly_) return true;
    Close();
    std::string why;
    const OpenResult result = TryOpen(why);
    if (result == OpenResult::Ok) {
        Debug::Log(label_ + ": " + file_.string() + " can be written again");
        return true;
    }
    if (result == OpenResult::Damaged) Close();
    return false;
}

// The value is remembered without a connection too; TryOpen and TryOpenReadOnly apply it once they
// succeed.
void SqliteFile::SetBusyTimeout(int milliseconds) {
    busyMs_ = milliseconds;
    if (db_) sqlite3_busy_timeout(db_, busyMs_);
}

void SqliteFile::LogMemoryOnly(const std::string& why) {
    Debug::LogError(label_ + ": cannot open " + file_.string() + " (" + why +
                    "); saved values are kept in memory only");
}

void SqliteFile::LogReadOnly(const std::string& why) {
    Debug::LogError(label_ + ": cannot write " + file_.string() + " (" + why +
                    "); its values are read, and changes are kept in memory until it can be written");
}

SqliteFile::~SqliteFile() {
    Close();
}

void SqliteFile::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    readOnly_ = false;
}

std::string SqliteFile::lastError() const {
    return db_ ? sqlite3_errmsg(db_) : "no database";
}

SqliteFile::OpenResult SqliteFile::TryOpen(std::string& why) {
    readOnly_ = false;
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    // Looked at before SQLite opens anything: a FIFO would hang the open, a device is not a save.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (!DataFile::Usable(WithSuffix(file_, suffix), why)) return OpenResult::CannotOpen;
    }
    const bool existed = Exists(file_);
    if (existed) MakeSideFilesWritable();

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        if (!existed) return OpenResult::CannotOpen;
        return IsDamage(rc) ? OpenResult::Damaged : TryOpenReadOnly(why);
    }
    sqlite3_busy_timeout(db, std::max(busyMs_, kOpenWaitMs));

    // Anything but damage: the values may still be readable without writing.
    auto fallBack = [&](int code, std::string text) {
        why = std::move(text);
        sqlite3_close_v2(db);
        if (existed && IsDamage(code)) return OpenResult::Damaged;
        return existed ? TryOpenReadOnly(why) : OpenResult::CannotOpen;
    };

    // A file made just now, with no journal of an old one beside it, holds nothing that could be
    // damaged (every simulation makes three of them).
    if (existed || Exists(fs::path(file_.string() + "-wal"))) {
        std::string verdict, message;
        rc = Check(db, verdict, message);
        if (rc != SQLITE_OK) return fallBack(rc, message);
        if (verdict != "ok") {
            why = "integrity check: " + verdict;
            sqlite3_close_v2(db);
            return OpenResult::Damaged;
        }
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        why = "the file is read-only";
        db_ = db;
        readOnly_ = true;
        sqlite3_busy_timeout(db_, busyMs_);
        return OpenResult::ReadOnly;
    }

    char* error = nullptr;
    // The player's save: WAL, so the command line can read while the game writes. A scratch save is
    // thrown away with its folder and opened by this run alone: no fsync, the journal in memory and
    // the file locked once, which spares the WAL and shared-memory files and a lock per statement.
    const bool scratch = !scratchFolder_.empty() && file_.parent_path() == scratchFolder_;
    const std::string setup =
        std::string(
            scratch ? "PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=MEMORY; "
                    : "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; ") +
        schema_;
    rc = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string text = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        return fallBack(rc, text);
    }
    db_ = db;
    sqlite3_busy_timeout(db_, busyMs_);
    if (!scratch && onOpenedForWriting) onOpenedForWriting(db_);
    return OpenResult::Ok;
}

// A read-only open of a WAL file makes its -shm with the file's own mode, 0444; once the file can be
// written again that -shm would keep every connection read-only. Ours, beside a file we may write:
// give them the file's mode back.
void SqliteFile::MakeSideFilesWritable() {
    struct stat db {};
    if (::stat(file_.c_str(), &db) != 0 || ::access(file_.c_str(), W_OK) != 0) return;
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path side = WithSuffix(file_, suffix);
        struct stat st {};
        if (::lstat(side.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (::access(side.c_str(), W_OK) == 0) continue;
        if (::chmod(side.c_str(), (db.st_mode & 0666) | S_IRUSR | S_IWUSR) == 0) {
            Debug::Log(label_ + ": " + side.string() + " was left read-only by a read-only start; made it "
                                                        "writable again");
        }
    }
}

// When neither mode works, `why` keeps the caller's reason, which explains why writing failed.
SqliteFile::OpenResult SqliteFile::TryOpenReadOnly(std::string& why) {
    // "immutable" reads a file whose folder cannot even hold the lock files (a read-only mount).
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2((FileUri(file_) + mode).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                 nullptr);
        std::string verdict, message;
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, std::max(busyMs_, kOpenWaitMs));
            rc = Check(db, verdict, message);
        }
        if (rc == SQLITE_OK && verdict == "ok") {
            db_ = db;
            readOnly_ = true;
            sqlite3_busy_timeout(db_, busyMs_);
            return OpenResult::ReadOnly;
        }
        sqlite3_close_v2(db);
        // SQLITE_OK here means the check ran but its verdict was not "ok", so it counts as damage.
        // Any other error moves on to the next mode.
        if (rc == SQLITE_OK || IsDamage(rc)) {
            why = rc == SQLITE_OK ? "integrity check: " + verdict : message;
            return OpenResult::Damaged;
        }
    }
    return OpenResult::CannotOpen;
}

bool SqliteFile::MoveAside(std::string& why) {
    const fs::path target = CorruptName(file_);
    std::error_code ec;
    fs::rename(file_, target, ec);
    if (!ec) {
        // A stale -wal next to a fresh file would be replayed into it, so these must go too.
        for (const char* suffix : {"-wal", "-shm"}) {
            const fs::path side = WithSuffix(file_, suffix);
            if (!Exists(side)) continue;
            std::error_code sideError;
            fs::rename(side, WithSuffix(target, suffix), sideError);
            // Deleting is the second choice when the side file cannot be renamed. If that fails
            // too, ec makes the whole move fail, and RecoverDamaged does not open a new file
            // beside the old -wal.
            if (sideError) fs::remove(side, sideError);
            if (sideError) ec = sideError;
        }
    }
    if (ec) {
        Debug::LogError(label_ + ": " + file_.string() + " is damaged (" + why +
                        ") and could not be moved aside (" + ec.message() +
                        "); saved values are kept in memory only");
        return false;
    }
    movedAsideTo_ = target;
    Debug::LogError(label_ + ": " + file_.string() + " is damaged (" + why + "); moved it to " +
                    target.string() + " and started empty");
    return true;
}

fs::path SqliteFile::CorruptName(const fs::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const fs::path base = WithSuffix(file, std::string(".corrupt-") + stamp);
    fs::path candidate = base;
    // Each candidate starts from base again, so a third file within the same second ends in "-3",
    // not "-2-3".
    for (int n = 2; Exists(candidate); ++n) candidate = WithSuffix(base, "-" + std::to_string(n));
    return candidate;
}

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql, bool quiet) {
    if (!db) return;
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_,
                           nullptr) != SQLITE_OK) {
        if (!quiet)
            Debug::LogError(std::string("SQLite: cannot prepare \"") + std::string(sql) +
                        "\": " + sqlite3_errmsg(db));
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)) {}

// The statement held so far is finalized first, or it would leak. Without the self check, a
// self-move would finalize the statement and then keep the dead pointer.
SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value) {
    sqlite3_bind_double(stmt_, index, value);
    return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's buffer may go away
// before Run. Parameter indexes start at 1, column indexes at 0.
SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    sqlite3_bind_null(stmt_, index);
    return *this;
}

// The result is taken before Reset, which ends the execution and lets go of its locks. A row
// counts as success, though its content is dropped.
bool SqliteStatement::Run() {
    if (!stmt_) return false;
    const int rc = sqlite3_step(stmt_);
    Reset();
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

// False covers the end of the rows as well as an error, and the statement is not reset here.
bool SqliteStatement::Step() {
    return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW;
}

// sqlite3_reset alone keeps the bound values; clearing them makes a parameter that is not bound
// next time NULL instead of a leftover.
void SqliteStatement::Reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int SqliteStatement::ColumnType(int column) const {
    return sqlite3_column_type(stmt_, column);
}
int64_t SqliteStatement::ColumnInt(int column) const {
    return sqlite3_column_int64(stmt_, column);
}
double SqliteStatement::ColumnDouble(int column) const {
    return sqlite3_column_double(stmt_, column);
}

// The text must be fetched before its size, since sqlite3_column_text may convert the value and
// change the byte count. Using the size keeps embedded zero bytes; NULL gives an empty string.
std::string SqliteStatement::ColumnText(int column) const {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

}  // namespace sh

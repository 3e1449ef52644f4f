#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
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

    // False when the file could not be used: values then live only as long as the App.
    bool persistent() const { return db_.isOpen(); }
    const std::filesystem::path& file() const { return db_.file(); }
    const std::filesystem::path& movedAsideTo() const { return db_.movedAsideTo(); }

  private:
    using Value = std::variant<int, float, std::string>;

    void Prepare();
    void Load();
    void Set(std::string_view key, Value value);
    bool Write(std::string_view key, const Value& value);
    void ReportWrite(bool ok, std::string_view what);
    template <class T>
    const T* Find(std::string_view key) const;

    SqliteFile db_;
    SqliteStatement upsert_, erase_, eraseAll_;
    std::map<std::string, Value, std::less<>> values_;
    bool writeFailing_ = false;
    bool inTransaction_ = false;
    bool transactionFailed_ = false;
    // Each key's value before the open transaction first touched it (none: it did not exist).
    std::map<std::string, std::optional<Value>, std::less<>> undo_;
};

}  // namespace sh

#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace sh {

// The persistent key/value store of the running App (SQLite in the data folder). Every write is in
// the database when the call returns, unless it could not land (see Save()). A key read with another type
// than it was written with gives the default.
class PlayerPrefs {
  public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Every write is saved at once; a write that could not land (full disk, read-only file, a lock
    // held by another program) is kept and tried again each frame. Save() tries the waiting ones now
    // and tells whether everything is on disk (for a pause or a quit).
    static bool Save();

    enum class Type { Int, Float, String };
    struct Entry {
        std::string key;
        Type type;
        std::string value;  // as text
    };
    static std::vector<Entry> Entries();     // sorted by key
    static const char* TypeName(Type type);  // "int", "float", "string"

    // Writes made while a Transaction is open land on disk together or not at all: a purchase's
    // coins and its ownership, say. Commit() tells whether they landed; a transaction that is
    // destroyed without Commit() is rolled back, in memory too. Transactions do not nest.
    class Transaction {
      public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool Commit();

      private:
        bool open_ = false;
    };
};

}  // namespace sh

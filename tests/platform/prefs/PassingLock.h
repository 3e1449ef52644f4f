#pragma once
// Another program's write lock on prefs.db that it lets go while the game is in the middle of
// saving: just before the game's `releaseAt`-th write (1: before the first one, 2: between the first
// and the second...). A set of values the game means to save together then finds the lock gone
// between its steps.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string_view>

#include "platform/prefs/PrefsStore.h"

namespace sh::test {

class PassingLock {
  public:
    PassingLock(PrefsStore& store, const std::filesystem::path& db, int releaseAt) : store_(store) {
        EXPECT_EQ(sqlite3_open(db.c_str(), &other_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        store_.beforeWrite = [this, releaseAt](std::string_view) {
            if (++writes_ == releaseAt) Release();
        };
    }
    ~PassingLock() {
        store_.beforeWrite = nullptr;
        Release();
        sqlite3_close(other_);
    }
    PassingLock(const PassingLock&) = delete;
    PassingLock& operator=(const PassingLock&) = delete;

    void Release() {
        if (held_) sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr);
        held_ = false;
    }

  private:
    PrefsStore& store_;
    sqlite3* other_ = nullptr;
    bool held_ = true;
    int writes_ = 0;
};

}  // namespace sh::test

#pragma once
#include <filesystem>
#include <string>

namespace sh {

// One game per data folder: an exclusive lock on <folder>/safehands.lock, taken at once or not at
// all (it never waits) and held until destroyed. The kernel lets go of it when the process ends,
// even when it is killed, so a crash never leaves the folder locked.
class DataFolderLock {
  public:
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // Another process (a game, a simulation, `prefs set`) holds the lock.
    bool heldElsewhere() const { return heldElsewhere_; }
    // Why the lock is not held, when it is not.
    const std::string& error() const { return error_; }

    // Whether another process holds the lock on `folder` right now (takes and frees it to see).
    static bool InUse(const std::filesystem::path& folder);

    static constexpr const char* kFileName = "safehands.lock";

  private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
    std::string error_;
};

}  // namespace sh

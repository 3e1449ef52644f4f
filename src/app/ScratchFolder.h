#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/prefs/DataFolderLock.h"

namespace sh {

// A fresh data folder in the temporary folder for one simulation: <tmp>/safehands-sim-<pid>-<tag>-XXXXXX
// made by mkdtemp (mode 0700), locked while it lives and removed with everything in it when it goes.
// Folders of this user that a killed run left behind (unlocked and older than a minute) are removed
// when the next one is made.
class ScratchFolder {
  public:
    // False, with the reason in `error`, when there is no temporary folder or it cannot be written.
    bool Make(const std::string& tag, std::string& error);
    ~ScratchFolder();

    const std::filesystem::path& path() const { return path_; }

    static constexpr const char* kPrefix = "safehands-sim-";
    // Removes the stale scratch folders in `temp`; returns how many went.
    static int CleanStale(const std::filesystem::path& temp);
    // Removes the scratch folder of a run that died (process `pid`, made with `tag`).
    static void RemoveLeftBy(long pid, const std::string& tag);

  private:
    std::filesystem::path path_;
    std::unique_ptr<DataFolderLock> lock_;
};

}  // namespace sh

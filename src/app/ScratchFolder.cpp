/*
 * Make sweeps the temporary folder for leftovers, then creates its own folder and locks it; the
 * destructor drops the lock and deletes the folder. The sweep tells a dead run from a live one by
 * taking the same kind of lock on each old folder.
 */
#include "app/ScratchFolder.h"

#include <unistd.h>

#include <chrono>
#include <system_error>
#include <vector>

#include "platform/engine/Debug.h"

namespace sh {
namespace fs = std::filesystem;

namespace {
// A folder younger than this may belong to a run that has not locked it yet.
constexpr auto kStaleAfter = std::chrono::minutes(1);
}  // namespace

int ScratchFolder::CleanStale(const fs::path& temp) {
    std::error_code ec;
    std::vector<fs::path> stale;
    // Paths are collected first and deleted afterwards, since whether a directory_iterator notices
    // changes made during its walk is unspecified. An error ends the walk, keeping what was found
    // so far.
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& dir = it->path();
        if (!dir.filename().string().starts_with(kPrefix)) continue;
        std::error_code statError;
        if (!fs::is_directory(fs::symlink_status(dir, statError))) continue;  // never follow a link
        const auto written = fs::last_write_time(dir, statError);
        // A folder written 59 seconds ago is skipped; at 60 seconds it goes on to the lock test.
        if (statError || fs::file_time_type::clock::now() - written < kStaleAfter) continue;
        stale.push_back(dir);
    }
    int removed = 0;
    for (const fs::path& dir : stale) {
        DataFolderLock lock(dir);
        if (!lock.held()) continue;  // still in use
        std::error_code removeError;
        fs::remove_all(dir, removeError);
        removed += !removeError;
    }
    return removed;
}

bool ScratchFolder::Make(const std::string& tag, std::string& error) {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) {
        error = "no temporary folder for a scratch save (" + ec.message() + "); give one with --data-dir DIR";
        return false;
    }
    if (const int removed = CleanStale(temp); removed > 0) {
        Debug::Log("Removed " + std::to_string(removed) + " scratch folders left by killed simulations");
    }
    path_ = temp / (kPrefix + std::to_string(::getpid()) + "-" + tag);
    fs::create_directories(path_, ec);
    if (ec) {
        error = "cannot make the scratch folder " + path_.string() + ": " + ec.message();
        // The destructor takes an empty path_ to mean there is nothing to remove.
        path_.clear();
        return false;
    }
    lock_ = std::make_unique<DataFolderLock>(path_);
    return true;
}

ScratchFolder::~ScratchFolder() {
    if (path_.empty()) return;
    lock_.reset();
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace sh

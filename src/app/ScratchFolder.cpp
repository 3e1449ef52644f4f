#include "app/ScratchFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <chrono>
#include <system_error>
#include <vector>

#include "platform/engine/Debug.h"

namespace sh {
namespace fs = std::filesystem;

namespace {
// A folder younger than this may belong to a run that has not locked it yet.
constexpr auto kStaleAfter = std::chrono::minutes(1);

bool OwnFolder(const fs::path& dir) {
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}
}  // namespace

int ScratchFolder::CleanStale(const fs::path& temp) {
    std::vector<fs::path> stale;
    // Names straight from readdir: the shared temporary folder may hold hundreds of other entries,
    // and a path object for each of them cost more than the rest of a short simulation's start.
    if (DIR* d = ::opendir(temp.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            if (std::strncmp(e->d_name, kPrefix, std::strlen(kPrefix)) != 0) continue;
            const fs::path dir = temp / e->d_name;
            // Only a folder this user made, never through a link: the temporary folder is shared.
            if (!OwnFolder(dir)) continue;
            std::error_code statError;
            const auto written = fs::last_write_time(dir, statError);
            if (statError || fs::file_time_type::clock::now() - written < kStaleAfter) continue;
            stale.push_back(dir);
        }
        ::closedir(d);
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

void ScratchFolder::RemoveLeftBy(long pid, const std::string& tag) {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) return;
    const std::string prefix = kPrefix + std::to_string(pid) + "-" + tag + "-";
    std::vector<fs::path> found;
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with(prefix) && OwnFolder(it->path())) found.push_back(it->path());
    }
    for (const fs::path& dir : found) fs::remove_all(dir, ec);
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
    // mkdtemp: a new name, mode 0700, made by this call; a name another user planted (a link to the
    // player's save, say) is never taken.
    std::string name = (temp / (kPrefix + std::to_string(::getpid()) + "-" + tag + "-XXXXXX")).string();
    if (!::mkdtemp(name.data())) {
        error = "cannot make a scratch folder in " + temp.string() + ": " + std::strerror(errno);
        return false;
    }
    path_ = name;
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

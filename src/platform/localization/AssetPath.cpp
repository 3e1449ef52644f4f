#include "platform/localization/AssetPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace sh {

std::filesystem::path AssetPath(std::string_view relative) {
    std::vector<std::filesystem::path> candidates;
    if (const char* env = std::getenv("SAFEHANDS_ASSETS"); env && *env) candidates.emplace_back(env);
    // Found from the executable itself: installed (<prefix>/bin beside <prefix>/share/safehands) or
    // in the build folder, which links "assets" to the source tree's.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        candidates.push_back(exe.parent_path().parent_path() / "share" / "safehands");
        candidates.push_back(exe.parent_path() / "assets");
    }
    for (const auto& dir : candidates) {
        auto path = dir / relative;
        if (std::filesystem::exists(path, ec)) return path;
    }
    return candidates.empty() ? std::filesystem::path("assets") / relative : candidates.front() / relative;
}

bool ReadAssetFile(const std::filesystem::path& path, std::string& out, std::string& error, size_t maxBytes) {
    out.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ok = false;
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        ok = false;
    }
    if (ok) {
        out.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        out.resize(done);  // a file that shrank meanwhile gives what it had
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

}  // namespace sh

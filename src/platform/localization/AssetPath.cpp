/*
 * Locates the game's data files and reads them whole. DataDirCandidates builds the ordered folder
 * list that both FindDataDir and AssetPath walk, the one testing for the terms file and the other
 * for the wanted file itself, so two files may come from different folders. The list is built
 * afresh on each call. ReadAssetFile does no searching and opens the path it is given.
 */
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

#ifndef SAFEHANDS_BIN_TO_DATA
#define SAFEHANDS_BIN_TO_DATA "../share/games/safehands"
#endif
#ifndef SAFEHANDS_HELPER_TO_DATA
#define SAFEHANDS_HELPER_TO_DATA "../../share/games/safehands"
#endif

namespace {

std::filesystem::path ExeDir() {
    // An unreadable link gives an empty path, which leaves $SAFEHANDS_ASSETS as the only possible
    // candidate.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

std::vector<std::filesystem::path> DataDirCandidates(const std::filesystem::path& exeDir) {
    std::vector<std::filesystem::path> candidates;
    if (const char* env = std::getenv("SAFEHANDS_ASSETS"); env && *env) candidates.emplace_back(env);
    if (!exeDir.empty()) {
        // The command and the window binary sit in different install folders, each with its own way
        // to the data; the build folder links "assets" to the source tree's.
        candidates.push_back((exeDir / SAFEHANDS_BIN_TO_DATA).lexically_normal());
        // The ".." parts are folded by text alone, without touching the disk: /usr/lib/x with
        // ../../share/games/safehands becomes /usr/share/games/safehands.
        candidates.push_back((exeDir / SAFEHANDS_HELPER_TO_DATA).lexically_normal());
        candidates.push_back(exeDir / "assets");
    }
    return candidates;
}

std::filesystem::path FindDataDir() {
    std::error_code ec;
    for (const auto& dir : DataDirCandidates(ExeDir())) {
        if (std::filesystem::is_regular_file(dir / "i18n" / "terms.csv", ec)) return dir;
    }
    return {};
}

std::filesystem::path AssetPath(std::string_view relative) {
    const std::vector<std::filesystem::path> candidates = DataDirCandidates(ExeDir());
    std::error_code ec;
    for (const auto& dir : candidates) {
        auto path = dir / relative;
        if (std::filesystem::exists(path, ec)) return path;
    }
    // The list is empty only when neither the variable nor the executable's folder is known; the
    // path is then relative to the working directory.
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
    // Type and size come from the open descriptor, so they describe the very file that is read
    // even if the path is replaced meanwhile.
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
        // The size is within maxBytes here, which bounds this allocation; bytes appended after
        // fstat are not read.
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

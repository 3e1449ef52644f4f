/*
 * Takes an exclusive flock on a file in the data folder and keeps the descriptor open for as long
 * as the lock is wanted. A failure leaves the object alive without the lock, with the reason in
 * error_.
 */
#include "platform/prefs/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sh {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kFileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A read-only folder cannot take a new lock file; an existing one still locks.
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error_ = "cannot open " + file.string() + ": " + std::strerror(errno);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close() may overwrite errno, so it is kept first.
        const int err = errno;
        ::close(fd);
        heldElsewhere_ = err == EWOULDBLOCK;
        error_ = heldElsewhere_ ? folder.string() + " is in use by another safehands (a game or a simulation)"
                                : "cannot lock " + file.string() + ": " + std::strerror(err);
        return;
    }
    fd_ = fd;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool DataFolderLock::InUse(const std::filesystem::path& folder) {
    // The temporary is destroyed as the statement ends, which frees a lock it took. A folder whose
    // lock file cannot be opened gives false.
    return DataFolderLock(folder).heldElsewhere();
}

}  // namespace sh

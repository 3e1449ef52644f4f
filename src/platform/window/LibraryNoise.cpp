/*
 * Points stderr at an unnamed temporary file while an object lives, then restores it and logs what
 * was caught. A negative file_ means nothing was redirected, and the destructor then returns at
 * once. Descriptor 2 belongs to the whole process, so other threads' output is caught too.
 */
#include "platform/window/LibraryNoise.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/engine/Debug.h"

namespace sh {
namespace {
constexpr size_t kMaxBytes = 64 << 10;  // a library that prints more than this is cut short in the log
}  // namespace

LibraryNoise::LibraryNoise(std::string source) : source_(std::move(source)) {
    // Text already buffered belongs to the real stderr, so it leaves before the switch.
    std::fflush(stderr);
    const char* tmp = std::getenv("TMPDIR");
    file_ = ::open(tmp && *tmp ? tmp : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (file_ < 0) return;  // nowhere to put it: the noise stays on the console
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ < 0 || ::dup2(file_, STDERR_FILENO) < 0) {
        if (saved_ >= 0) ::close(saved_);
        ::close(file_);
        saved_ = file_ = -1;
    }
}

LibraryNoise::~LibraryNoise() {
    if (file_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    std::string text;
    if (::lseek(file_, 0, SEEK_SET) == 0) {
        char buf[4096];
        ssize_t n;
        // The size is checked before each read, so full 4096-byte reads stop after 16.
        while (text.size() < kMaxBytes && (n = ::read(file_, buf, sizeof buf)) > 0) {
            text.append(buf, static_cast<size_t>(n));
        }
    }
    ::close(file_);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) Debug::Log(source_ + ": " + text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace sh

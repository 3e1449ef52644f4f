#include "platform/engine/Debug.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "platform/engine/DataFile.h"
#include "platform/engine/Statics.h"

namespace sh {
namespace {
struct LogState {
    bool console = true;
    FILE* file = nullptr;
    std::time_t stampTime = -1;  // the second the stamp below was made for
    char stamp[32] = {};
};
LogState& state() {
    static LogState s;
    return s;
}
// All zeros until used, so its megabytes cost neither the heap nor the executable's size.
LogHistory& history() {
    static LogHistory h;
    return h;
}
constexpr std::uintmax_t kMaxLogBytes = 4u << 20;

// Lines may come from a helper thread too (the sound device opens beside the frame loop).
std::mutex& logLock() {
    static std::mutex m;
    return m;
}

void WriteLocked(LogLevel level, std::string_view text) {
    LogState& s = state();
    history().Push({level, text}, &LogLine::text);
    const char* prefix = level == LogLevel::Error     ? "[error] "
                         : level == LogLevel::Warning ? "[warning] "
                                                      : "";
    if (s.console) {
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
    if (s.file) {
        // localtime_r reads the time zone once; localtime looks it up (and copies its name) every call.
        const std::time_t now = std::time(nullptr);
        if (now != s.stampTime) {
            std::tm local{};
            localtime_r(&now, &local);
            std::strftime(s.stamp, sizeof s.stamp, "%Y-%m-%d %H:%M:%S", &local);
            s.stampTime = now;
        }
        std::fprintf(s.file, "%s %s%.*s\n", s.stamp, prefix, static_cast<int>(text.size()), text.data());
        std::fflush(s.file);
    }
}

void Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(logLock());
    WriteLocked(level, text);
}

void ResetCapture() {
    std::lock_guard lock(logLock());
    history().clear();
}
SH_REGISTER_STATICS(&ResetCapture);
}  // namespace

void Debug::Log(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Debug::LogWarning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Debug::LogError(std::string_view text) {
    Write(LogLevel::Error, text);
}

const LogHistory& Debug::lines() {
    return history();
}

bool Debug::Contains(std::string_view text) {
    return Count(text) > 0;
}

int Debug::Count(std::string_view text) {
    std::lock_guard lock(logLock());
    int n = 0;
    for (const auto& l : history()) n += l.text == text ? 1 : 0;
    return n;
}

void Debug::ClearCapture() {
    std::lock_guard lock(logLock());
    history().clear();
}

void Debug::SetConsole(bool on) {
    std::lock_guard lock(logLock());
    state().console = on;
}

void Debug::SetLogFile(const std::filesystem::path& path) {
    std::lock_guard lock(logLock());
    LogState& s = state();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty()) return;
    std::string why;
    if (!DataFile::Usable(path, why)) {
        WriteLocked(LogLevel::Error, "Cannot use the log file: " + why + "; logging to the console only");
        return;
    }
    // One older log is kept beside the current one, so months of play never fill the disk.
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) > kMaxLogBytes && !ec) {
        std::filesystem::path old = path;
        old += ".1";
        std::filesystem::rename(path, old, ec);
    }
    s.file = std::fopen(path.c_str(), "a");
    if (!s.file)
        WriteLocked(LogLevel::Error,
                    "Cannot open the log file " + path.string() + "; logging to the console only");
}

}  // namespace sh

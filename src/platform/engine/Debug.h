#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/TextHistory.h"

namespace sh {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string_view text;  // kept by the history; valid until the line is dropped from it
};

// The newest lines said, oldest first: the last 16384 lines, or fewer when they hold more than 2 MiB.
using LogHistory = TextHistory<LogLine, 16384, 2u << 20>;

// Developer log: to the console (stderr), to a log file in the data folder, and kept in memory so
// tests (and `houseads check`) can read what was said. Saying a line never allocates.
class Debug {
  public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);

    static const LogHistory& lines();
    static bool Contains(std::string_view text);  // any captured line equal to text
    static int Count(std::string_view text);
    static void ClearCapture();

    static void SetConsole(bool on);
    static void SetLogFile(const std::filesystem::path& path);  // empty path closes it
};

}  // namespace sh

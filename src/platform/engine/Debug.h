#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sh {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// Developer log: to the console (stderr), to a log file in the data folder, and kept in memory so
// tests can read what was said.
class Debug {
  public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);

    static const std::vector<LogLine>& lines();
    static bool Contains(std::string_view text);  // any captured line equal to text
    static int Count(std::string_view text);
    static void ClearCapture();

    static void SetConsole(bool on);
    static void SetLogFile(const std::filesystem::path& path);  // empty path closes it
};

}  // namespace sh

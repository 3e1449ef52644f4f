#pragma once
// What the real-window tests share to drive the game from outside: shell output, and the game's own
// log read while it runs.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace sh::test {

// The output of a shell command, without its trailing newline.
inline std::string Capture(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

inline std::string ReadLog(const std::filesystem::path& log) {
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// How many times `line` stands in the log.
inline int CountInLog(const std::filesystem::path& log, const std::string& line) {
    const std::string text = ReadLog(log);
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

// Waits until the log holds `line` at least `times` times.
inline bool WaitForLog(const std::filesystem::path& log, const std::string& line, int times,
                       std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (CountInLog(log, line) >= times) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace sh::test

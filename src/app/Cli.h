#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/App.h"

namespace sh {

// The flags that come before the command; every command gets them with its own arguments.
struct GlobalOptions {
    std::filesystem::path dataDir;  // empty: the default data folder
    std::string language;           // empty: the desktop's language
    std::optional<int32_t> seed;
    bool developer = false;         // the developer keys work in the game (F9)
    std::string command;            // empty: play
    std::vector<std::string> args;  // everything after the command

    // A headless App on these options, quiet on the console (the log file still gets every line).
    AppOptions HeadlessAppOptions() const;
};

// Reads the global flags and the command name. Returns an exit status when the run ends here
// (--help, --version: 0; a bad flag: 2, with the message already on stderr).
std::optional<int> ParseGlobalOptions(const std::vector<std::string>& argv, GlobalOptions& out);

// Prints "safehands: <message>" and a pointer to --help on stderr; returns the status for bad usage, 2.
int UsageError(std::string_view message);

// Whole integers and finite floats only, the whole text and nothing else.
std::optional<int> ParseInt(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
// A finite number from `min` to `max` (both allowed), the whole text.
std::optional<double> ParseBounded(std::string_view text, double min, double max);
// "WIDTHxHEIGHT", each a whole number from `min` to `max`.
std::optional<std::pair<int, int>> ParseSize(std::string_view text, int min, int max);

// The data folder a command works in: `dir` as given, or the default one. Makes it when missing.
// Returns exit status 1 (message on stderr) when there is none to use: not a folder, cannot be
// made, or no XDG_DATA_HOME and no home folder (HOME or the password database) to put it in.
std::optional<int> PrepareDataFolder(std::filesystem::path& dir);

int RunCli(int argc, char** argv);

}  // namespace sh

#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/App.h"

namespace sh {

// The flags that come before the command; every command gets them with its own arguments.
struct GlobalOptions {
    std::filesystem::path dataDir;  // empty: the default data folder
    std::string language;           // empty: the desktop's language
    std::optional<int32_t> seed;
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

int RunCli(int argc, char** argv);

}  // namespace sh

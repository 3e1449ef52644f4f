#pragma once
#include <span>
#include <string>
#include <vector>

#include "app/Cli.h"

namespace sh {

using CommandFunction = int (*)(const GlobalOptions& options, std::vector<std::string> args);

struct Command {
    const char* name;
    const char* usage;    // the arguments, for --help
    const char* summary;  // one line, for --help
    CommandFunction run;
    const char* flags;  // its flags, one per line, for --help and `safehands COMMAND --help`
};

// Every command of `safehands`; a new command is one declaration here and one row in Commands.cpp.
std::span<const Command> CommandTable();

int RunHouseAds(const GlobalOptions& options, std::vector<std::string> args);  // HouseAdsCommand.cpp
int RunPlay(const GlobalOptions& options, std::vector<std::string> args);      // Play.cpp
int RunPrefs(const GlobalOptions& options, std::vector<std::string> args);     // PrefsCommand.cpp
int RunSimulate(const GlobalOptions& options, std::vector<std::string> args);  // Simulate.cpp
int RunNotifications(const GlobalOptions& options,
                     std::vector<std::string> args);  // NotificationsCommand.cpp

// Says on stderr which data files were refused (a FIFO, a device or a folder where a file should be)
// and returns how many: a command that met one exits with status 1.
int ReportRefusedDataFiles();

// Called after every frame of a `simulate` round with the frames played so far, so a benchmark can
// see what each frame of the command's own loop costs. Null in the game.
inline void (*simulateFrameHook)(long frames) = nullptr;

}  // namespace sh

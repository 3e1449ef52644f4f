#include "app/Commands.h"

#include <iostream>

#include "platform/engine/DataFile.h"

namespace sh {

int ReportRefusedDataFiles() {
    for (const std::string& why : DataFile::refused()) {
        std::cerr << "safehands: " << why << "; it was not opened, and what it holds is kept in memory only\n";
    }
    return static_cast<int>(DataFile::refused().size());
}

std::span<const Command> CommandTable() {
    static const Command commands[] = {
        {"houseads", "check URL",
         "fetch a house-advert document as the game does and say whether it would show", &RunHouseAds},
        {"play",
         "[--size WxH] [--fullscreen] [--no-vsync] [--touch] [--autostart arcade|endless] [--quit-after S "
         "[--screenshot FILE]] [--verbose]",
         "open the game in a window (the default when no command is given)", &RunPlay},
        {"prefs", "list | get KEY | set KEY VALUE [--float|--string]", "read and change the saved values",
         &RunPrefs},
        {"simulate",
         "[--mode arcade|endless] [--keeper none|perfect|human] [--seconds S] [--level L] [--max-lives N] "
         "[--fps F] "
         "[--seed N] [--data-dir DIR] [--trace FILE]",
         "play one round headless with a keeper bot and print its figures as JSON", &RunSimulate},
        {"notifications", "", "list the pending reminders with their due times", &RunNotifications},
    };
    return commands;
}

}  // namespace sh

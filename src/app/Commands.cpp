#include "app/Commands.h"

namespace sh {

std::span<const Command> CommandTable() {
    static const Command commands[] = {
        {"play", "", "open the game in a window (the default when no command is given)", &RunPlay},
        {"prefs", "list | get KEY | set KEY VALUE [--float|--string]", "read and change the saved values",
         &RunPrefs},
    };
    return commands;
}

}  // namespace sh

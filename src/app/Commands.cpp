/*
 * Holds the table of commands that RunCli searches and that the help is printed from. Each row
 * ties a name to its function and to its help texts, and the longer flag lists stand as constants
 * above the table. These texts are only printed and do not drive any parsing, so a change to a
 * flag or a default in a command's parser has to be repeated here by hand. Apart from the table,
 * there is a report on refused data files for commands to use for their exit status.
 */
#include "app/Commands.h"

#include <iostream>

#include "platform/engine/DataFile.h"

namespace sh {
namespace {

constexpr const char* kPlayFlags =
    "  --size WxH          window size in pixels, each side from 64 to 16384 (default 1280x720)\n"
    "  --fullscreen        start full screen; F11 toggles it\n"
    "  --no-vsync          do not wait for the screen's refresh\n"
    "  --touch             take a touch screen's fingers as touches\n"
    "  --autostart arcade|endless|store\n"
    "                      skip the logo and start a round, or open the store\n"
    "  --quit-after S      quit after S seconds\n"
    "  --screenshot FILE   with --quit-after, save the window as a PNG first\n"
    "  --verbose           also print the developer log on the console\n";

// The flags from --runs down are read by ParseBatchFlags, whose defaults are repeated here: with
// --seconds 300 the time limit is 120 + 30 = 150 seconds. --data-dir and --trace apply to a single
// round and are refused together with --runs.
constexpr const char* kSimulateFlags =
    "  --mode arcade|endless        the mode (default arcade)\n"
    "  --keeper none|perfect|human  the keeper bot (default human)\n"
    "  --seconds S                  play-time limit, above 0 up to 86400 (default 300)\n"
    "  --level L                    the level, saved before the round\n"
    "  --max-lives N                the maximum lives, saved before the round\n"
    "  --fps F                      frames per simulated second, 10 to 1000 (default 60)\n"
    "  --seed N                     seed the round (default 1 for --runs)\n"
    "  --data-dir DIR               play on this data folder (default: a scratch folder)\n"
    "  --no-adverts                 play without the advert manager\n"
    "  --trace FILE                 one JSON line per kick and per end of a ball\n"
    "  --runs N                     play N rounds (seeds seed..seed+N-1) on worker processes\n"
    "                               and print one summary\n"
    "  --jobs J                     with --runs, at most J workers at once (default: the cores)\n"
    "  --per-run                    with --runs, also list each round's own figures\n"
    "  --run-timeout S              with --runs, stop and report a worker without a result\n"
    "                               after S seconds (default 120 + a tenth of --seconds)\n";

constexpr const char* kPrefsFlags =
    "  list                         every saved value: key, type and value\n"
    "  get KEY                      the value alone (exit 1 when it is not saved)\n"
    "  set KEY VALUE                save a whole number\n"
    "  --float, --string            with set, save a number with a fraction or a text\n";

constexpr const char* kHouseAdsFlags =
    "  check URL                    fetch the document at URL (http, https or file) and print every\n"
    "                               step; exit 0 when its advert would show, 1 when not\n";

}  // namespace

// Prints nothing and returns 0 when no file was refused. The result is a count, not an exit
// status, so a caller has to turn it into 1 itself.
int ReportRefusedDataFiles() {
    for (const std::string& why : DataFile::refused()) {
        std::cerr << "safehands: " << why << "; it was not opened, and what it holds is kept in memory only\n";
    }
    return static_cast<int>(DataFile::refused().size());
}

std::span<const Command> CommandTable() {
    // Static, because the returned span only points at the rows and must stay valid after the
    // call. Names have to be unique, as RunCli runs the first match, and "play" must remain, since
    // it is the name used when no command is given.
    static const Command commands[] = {
        {"houseads", "check URL",
         "fetch a house-advert document as the game does and say whether it would show", &RunHouseAds,
         kHouseAdsFlags},
        {"play", "[flags]", "open the game in a window (the default when no command is given)", &RunPlay,
         kPlayFlags},
        {"prefs", "list | get KEY | set KEY VALUE [--float|--string]", "read and change the saved values",
         &RunPrefs, kPrefsFlags},
        {"simulate", "[flags]", "play one round headless with a keeper bot and print its figures as JSON",
         &RunSimulate, kSimulateFlags},
        {"notifications", "", "list the pending reminders with their due times", &RunNotifications, ""},
    };
    return commands;
}

}  // namespace sh

/*
 * Turns the command line into a call of one entry of CommandTable(). RunCli drops the program
 * name, lets ParseGlobalOptions take the flags before the command, finds the command by name and
 * hands it the remaining arguments; what the command returns becomes the exit status. Two meanings
 * of an empty optional meet here: from the number and size parsers it means bad text, while from
 * ParseGlobalOptions and PrepareDataFolder it means carry on, and a value is the status to exit
 * with.
 */
#include "app/Cli.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/Commands.h"
#include "platform/engine/Application.h"

namespace sh {
namespace {

// The usage and flags texts are tested by their first character, so a command without any must
// give an empty string, not a null pointer.
void PrintCommandHelp(const Command& command) {
    std::cout << "Usage: safehands [global flags] " << command.name;
    if (*command.usage) std::cout << " " << command.usage;
    std::cout << "\n\n" << command.summary << "\n";
    if (*command.flags) std::cout << "\n" << command.flags;
}

void PrintHelp() {
    std::cout << "Usage: safehands [global flags] [command [arguments]]\n"
                 "\n"
                 "A goalkeeper game: drag the gloves across the goal mouth and catch the balls.\n"
                 "\n"
                 "Global flags (before the command):\n"
                 "  -h, --help          show this help (after a command: that command's help)\n"
                 "  --version           print the version\n"
                 "  --data-dir DIR      keep saved data in DIR instead of the default folder\n"
                 "                      ($XDG_DATA_HOME/safehands or ~/.local/share/safehands)\n"
                 "  --lang CODE         play in this language (en, zh, ko) instead of the desktop's\n"
                 "  --seed N            seed the random numbers, for repeatable runs\n"
                 "  --developer         turn on the developer keys in the game (F9: 99 coins and\n"
                 "                      as much experience)\n"
                 "\n"
                 "Commands:\n";
    // Both loops read the command table, so a new row shows up in the help by itself, in table
    // order: first the one-line summaries, then the flags of those commands that have some.
    for (const Command& command : CommandTable()) {
        std::string line = std::string("  ") + command.name;
        if (*command.usage) line += std::string(" ") + command.usage;
        std::cout << line << "\n      " << command.summary << "\n";
    }
    for (const Command& command : CommandTable()) {
        if (*command.flags) std::cout << "\n" << command.name << ":\n" << command.flags;
    }
    std::cout << "\nSee safehands(6) for the files and environment variables.\n";
}

// "--flag=value" or "--flag value"; false when the value is missing.
bool TakeValue(const std::vector<std::string>& argv, size_t& i, std::string_view flag, std::string& value) {
    // Expects argv[i] to have passed IsFlag for the same flag. In the two-word form i moves on to
    // the value, and the caller's loop then steps past it. The next word is taken even when it
    // starts with a dash, so `--seed -5` works.
    const std::string& arg = argv[i];
    if (arg.size() > flag.size() && arg.compare(0, flag.size(), flag) == 0 && arg[flag.size()] == '=') {
        // "--lang=" gives an empty value and still returns true; callers that need a text check
        // for that themselves.
        value = arg.substr(flag.size() + 1);
        return true;
    }
    if (i + 1 >= argv.size()) return false;
    value = argv[++i];
    return true;
}

// The character after the name must be '=', so "--seed=5" matches --seed but "--seeds" does not.
bool IsFlag(const std::string& arg, std::string_view flag) {
    return arg == flag ||
           (arg.size() > flag.size() && arg.compare(0, flag.size(), flag) == 0 && arg[flag.size()] == '=');
}

}  // namespace

// Only the data folder, seed and language carry over; --developer has no effect on a headless App.
AppOptions GlobalOptions::HeadlessAppOptions() const {
    AppOptions app;
    app.dataDir = dataDir;
    app.headless = true;
    app.seed = seed;
    app.language = language;
    app.consoleLog = false;
    return app;
}

// Returning the status lets a parser report and leave in one statement. Bad usage is 2 and
// failures while running are 1; RunBatchIfAsked relies on that difference to recognise a worker's
// usage mistake.
int UsageError(std::string_view message) {
    std::cerr << "safehands: " << message << "\nTry 'safehands --help'.\n";
    return 2;
}

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12x" leaves ptr short of the end
    // and is refused. A leading space or plus sign and a number too large for int are refused too.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(std::string_view text) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars also accepts "inf" and "nan", which is why the value has to be tested as well.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> ParseBounded(std::string_view text, double min, double max) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // NaN must be refused here: both comparisons of the range test below are false for it, so it
    // would pass as in range.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return value;
}

// Splits at the first x of either case: "1280x720" becomes 1280 and 720. A missing side or a
// second x leaves a part that ParseInt refuses.
std::optional<std::pair<int, int>> ParseSize(std::string_view text, int min, int max) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    const std::optional<int> w = ParseInt(text.substr(0, x)), h = ParseInt(text.substr(x + 1));
    if (!w || !h || *w < min || *w > max || *h < min || *h > max) return std::nullopt;
    return std::pair{*w, *h};
}

// `dir` is both input and output: when empty, it is replaced by the default folder, so the caller
// can use it afterwards.
std::optional<int> PrepareDataFolder(std::filesystem::path& dir) {
    if (dir.empty()) dir = Application::DefaultDataDir();
    if (dir.empty()) {
        std::cerr << "safehands: no folder for saved data: HOME is not set and this user has no home "
                     "folder in the password database; give one with --data-dir DIR\n";
        return 1;
    }
    std::error_code ec;
    const auto status = std::filesystem::status(dir, ec);
    // A missing path is fine, as it is made below. Something that exists but is no folder gets a
    // clearer message here than the system's error would give.
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        std::cerr << "safehands: " << dir.string() << " is not a folder; give a folder for saved data\n";
        return 1;
    }
    // An existing folder is no error for this call, and it sets ec anew, so nothing left over from
    // the status call counts.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::cerr << "safehands: cannot make the data folder " << dir.string() << ": " << ec.message()
                  << "\n";
        return 1;
    }
    return std::nullopt;
}

// Stops at the first word that is no global flag. For `--seed 5 simulate --runs 10`, the command
// is simulate and the args are --runs and 10.
std::optional<int> ParseGlobalOptions(const std::vector<std::string>& argv, GlobalOptions& out) {
    size_t i = 0;
    bool playFlags = false;
    for (; i < argv.size(); ++i) {
        const std::string& arg = argv[i];
        if (arg.empty()) return UsageError("the command is empty (play, prefs or simulate)");
        if (arg[0] != '-') break;
        std::string value;
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return 0;
        } else if (arg == "--version") {
            std::cout << "safehands " << Application::version() << "\n";
            return 0;
        } else if (IsFlag(arg, "--data-dir")) {
            if (!TakeValue(argv, i, "--data-dir", value) || value.empty()) {
                return UsageError("--data-dir needs a folder");
            }
            out.dataDir = value;
        } else if (IsFlag(arg, "--lang")) {
            if (!TakeValue(argv, i, "--lang", value) || value.empty()) {
                return UsageError("--lang needs a language code: en, zh or ko");
            }
            // A code the game has no text for would quietly play in English.
            const SystemLanguage language = Application::LanguageFromCode(value);
            if (language != SystemLanguage::English && language != SystemLanguage::Chinese &&
                language != SystemLanguage::Korean) {
                return UsageError("--lang must be en, zh or ko, not \"" + value + "\"");
            }
            out.language = value;
        } else if (IsFlag(arg, "--seed")) {
            if (!TakeValue(argv, i, "--seed", value)) return UsageError("--seed needs a number");
            const std::optional<int> seed = ParseInt(value);
            if (!seed) return UsageError("--seed needs a whole number, not \"" + value + "\"");
            out.seed = *seed;
        } else if (arg == "--developer") {
            out.developer = true;
        } else {
            // Play is the default command, so its flags may come without the word: `safehands --fullscreen`.
            playFlags = true;
            break;
        }
    }
    if (playFlags) {
        out.command = "play";
    } else if (i < argv.size()) {
        // Steps past the command word so that it does not end up in the args. An unknown flag is
        // not skipped, because play still has to read it.
        out.command = argv[i++];
    }
    out.args.assign(argv.begin() + static_cast<std::ptrdiff_t>(i), argv.end());
    return std::nullopt;
}

int RunCli(int argc, char** argv) {
    // Nothing the environment does (a missing folder, a full disk) may end the run with an uncaught
    // exception: say what went wrong and exit 1.
    try {
        // argc can be 0, and then there is no program name to leave out.
        std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        GlobalOptions options;
        if (std::optional<int> status = ParseGlobalOptions(args, options)) return *status;
        const std::string name = options.command.empty() ? "play" : options.command;
        for (const Command& command : CommandTable()) {
            if (name != command.name) continue;
            // Help is recognised only as the first argument after the command; anywhere else the
            // command itself receives it.
            if (!options.args.empty() && (options.args[0] == "--help" || options.args[0] == "-h")) {
                PrintCommandHelp(command);
                return 0;
            }
            return command.run(options, std::move(options.args));
        }
        return UsageError("unknown command \"" + name + "\"");
    } catch (const std::exception& e) {
        // Pushes out what was printed so far, so that it comes before the error message.
        std::fflush(stdout);
        std::cerr << "safehands: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace sh

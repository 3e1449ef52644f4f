#include "app/Cli.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/Commands.h"
#include "platform/engine/Application.h"

namespace sh {
namespace {

void PrintHelp() {
    std::cout << "Usage: safehands [global flags] [command [arguments]]\n"
                 "\n"
                 "A goalkeeper game: drag the gloves across the goal mouth and catch the balls.\n"
                 "\n"
                 "Global flags (before the command):\n"
                 "  --help              show this help\n"
                 "  --version           print the version\n"
                 "  --data-dir DIR      keep saved data in DIR instead of the default folder\n"
                 "                      ($XDG_DATA_HOME/safehands or ~/.local/share/safehands)\n"
                 "  --lang CODE         play in this language (en, zh, ko) instead of the desktop's\n"
                 "  --seed N            seed the random numbers, for repeatable runs\n"
                 "\n"
                 "Commands:\n";
    for (const Command& command : CommandTable()) {
        std::string line = std::string("  ") + command.name;
        if (*command.usage) line += std::string(" ") + command.usage;
        std::cout << line << "\n      " << command.summary << "\n";
    }
}

// "--flag=value" or "--flag value"; false when the value is missing.
bool TakeValue(const std::vector<std::string>& argv, size_t& i, std::string_view flag, std::string& value) {
    const std::string& arg = argv[i];
    if (arg.size() > flag.size() && arg.compare(0, flag.size(), flag) == 0 && arg[flag.size()] == '=') {
        value = arg.substr(flag.size() + 1);
        return true;
    }
    if (i + 1 >= argv.size()) return false;
    value = argv[++i];
    return true;
}

bool IsFlag(const std::string& arg, std::string_view flag) {
    return arg == flag ||
           (arg.size() > flag.size() && arg.compare(0, flag.size(), flag) == 0 && arg[flag.size()] == '=');
}

}  // namespace

AppOptions GlobalOptions::HeadlessAppOptions() const {
    AppOptions app;
    app.dataDir = dataDir;
    app.headless = true;
    app.seed = seed;
    app.language = language;
    app.consoleLog = false;
    return app;
}

int UsageError(std::string_view message) {
    std::cerr << "safehands: " << message << "\nTry 'safehands --help'.\n";
    return 2;
}

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(std::string_view text) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> ParseGlobalOptions(const std::vector<std::string>& argv, GlobalOptions& out) {
    size_t i = 0;
    for (; i < argv.size(); ++i) {
        const std::string& arg = argv[i];
        if (arg.empty() || arg[0] != '-') break;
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
                return UsageError("--lang needs a language code such as en, zh or ko");
            }
            out.language = value;
        } else if (IsFlag(arg, "--seed")) {
            if (!TakeValue(argv, i, "--seed", value)) return UsageError("--seed needs a number");
            const std::optional<int> seed = ParseInt(value);
            if (!seed) return UsageError("--seed needs a whole number, not \"" + value + "\"");
            out.seed = *seed;
        } else {
            return UsageError("unknown flag \"" + arg + "\"");
        }
    }
    if (i < argv.size()) out.command = argv[i++];
    out.args.assign(argv.begin() + static_cast<std::ptrdiff_t>(i), argv.end());
    return std::nullopt;
}

int RunCli(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    GlobalOptions options;
    if (std::optional<int> status = ParseGlobalOptions(args, options)) return *status;
    const std::string name = options.command.empty() ? "play" : options.command;
    for (const Command& command : CommandTable()) {
        if (name == command.name) return command.run(options, std::move(options.args));
    }
    return UsageError("unknown command \"" + name + "\"");
}

}  // namespace sh

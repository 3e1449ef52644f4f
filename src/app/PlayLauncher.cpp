// `play` in the headless binary: the window, GL and sound libraries live in safehands-play next to
// it, so simulations and the prefs commands start without loading them. Same flags, same behaviour.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Commands.h"

#ifndef SAFEHANDS_BIN_TO_HELPER
#define SAFEHANDS_BIN_TO_HELPER "../libexec/safehands"
#endif

namespace sh {

int RunPlay(const GlobalOptions& options, std::vector<std::string> args) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path dir = ec ? std::filesystem::path(".") : self.parent_path();
    // Installed, it lives in the helpers' folder (off the PATH); in the build folder, beside this one.
    std::string player = (dir / SAFEHANDS_BIN_TO_HELPER / "safehands-play").lexically_normal();
    if (!std::filesystem::is_regular_file(player, ec)) player = dir / "safehands-play";
    std::vector<std::string> argv{player};
    if (!options.dataDir.empty()) argv.insert(argv.end(), {"--data-dir", options.dataDir.string()});
    if (!options.language.empty()) argv.insert(argv.end(), {"--lang", options.language});
    if (options.seed) argv.insert(argv.end(), {"--seed", std::to_string(*options.seed)});
    if (options.developer) argv.push_back("--developer");
    argv.push_back("play");
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::fflush(nullptr);
    execv(player.c_str(), cargv.data());
    std::fprintf(stderr, "safehands: cannot start %s: %s\n", player.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace sh

#pragma once
// Runs the real `safehands` binary in a child process and collects its status and output.
#include <signal.h>
#include <sys/resource.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sh::test {

struct RunResult {
    int status = -1;  // the exit status; -1 when killed by a signal
    std::string out, err;
};

struct RunSettings {
    // "NAME=value" sets a variable for the child, a bare "NAME" removes it.
    std::vector<std::string> env;
    // Largest file the child may write (RLIMIT_FSIZE), as on a disk that is nearly full; < 0: none.
    long long fileSizeLimit = -1;
    // Runs the child as this user (and its group) when >= 0; needs root.
    int uid = -1;
    // The child is killed after this many seconds (0: never), so a hang fails instead of waiting.
    unsigned timeoutSeconds = 120;
};

inline std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// `scratch` holds the captured output files.
inline RunResult RunSafehands(const std::filesystem::path& scratch, std::vector<std::string> args,
                              RunSettings settings = {}) {
    const std::filesystem::path out = scratch / "stdout", err = scratch / "stderr";
    const pid_t child = fork();
    if (child == 0) {
        for (std::string& e : settings.env) {
            if (e.find('=') == std::string::npos) {
                unsetenv(e.c_str());
            } else {
                putenv(e.data());
            }
        }
        if (settings.fileSizeLimit >= 0) {
            signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
            const rlimit limit{static_cast<rlim_t>(settings.fileSizeLimit),
                               static_cast<rlim_t>(settings.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::FILE* o = std::freopen(out.c_str(), "w", stdout);
        std::FILE* e = std::freopen(err.c_str(), "w", stderr);
        if (!o || !e) _exit(127);
        if (settings.uid >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(settings.uid)) != 0 ||
                                  setuid(static_cast<uid_t>(settings.uid)) != 0))
            _exit(126);
        if (settings.timeoutSeconds > 0) alarm(settings.timeoutSeconds);
        std::vector<char*> argv{const_cast<char*>(SAFEHANDS_BINARY)};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(SAFEHANDS_BINARY, argv.data());
        _exit(127);
    }
    RunResult run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.out = ReadWhole(out);
    run.err = ReadWhole(err);
    return run;
}

}  // namespace sh::test

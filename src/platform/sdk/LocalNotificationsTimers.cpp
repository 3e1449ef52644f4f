/*
 * Runs helper programs and uses them to set and stop reminders as systemd user timers.
 * ScheduleCommand builds the argument list, Schedule and Cancel pass theirs to RunProgram, and
 * both judge the outcome by the exit status plus words in the captured output. RunProgram blocks
 * its caller until the program ends or the time limit passes. No state is kept between calls, so a
 * unit's name is the only link between scheduling a reminder and cancelling it.
 */
#include "platform/sdk/LocalNotificationsTimers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

extern char** environ;

namespace sh {
namespace {

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

}  // namespace

// Walks PATH one colon-separated piece at a time: "/usr/bin:/bin" gives positions 0 to 8, then 9
// to 13, and the next start, 14, ends the loop. Empty pieces are skipped, and a name containing a
// slash is refused because it would not be a plain lookup in those folders.
bool ProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path || name.empty() || name.find('/') != std::string::npos) return false;
    const std::string all(path);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        const std::string dir = all.substr(start, end - start);
        struct stat st {};
        const std::string file = dir + "/" + name;
        if (!dir.empty() && stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            access(file.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

ProgramResult RunProgram(const std::vector<std::string>& argv, int timeoutMs) {
    ProgramResult result;
    if (argv.empty()) return result;
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the started program. It gets only the copies that
    // dup2 places on 1 and 2, which do not carry the flag.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.output = "no pipe";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The array points into the strings of `argv`, which must stay alive and unchanged until the
    // spawn call returns.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or the read below would never see end of file.
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        result.output = argv[0] + ": cannot be started";
        return result;
    }

    using Clock = std::chrono::steady_clock;
    // A steady clock keeps the limit right when the system time is changed. The time left is
    // worked out anew on each pass, so a program that keeps printing cannot extend it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool timedOut = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char buf[512];
        const ssize_t n = read(pipeFds[0], buf, sizeof buf);
        if (n <= 0) break;  // every writer has closed: the program is done
        // Past the limit the output is still read but dropped; a program facing a full pipe would
        // otherwise block until the timeout.
        if (result.output.size() < 16384) result.output.append(buf, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    // Waiting also reaps a killed program, so no zombie stays behind; a wait interrupted by a
    // signal is repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.output = Trimmed(std::move(result.output));
    if (timedOut) {
        result.status = -1;
        result.output = argv[0] + ": gave no answer within " + std::to_string(timeoutMs) + " ms";
    } else {
        // An end by signal has no exit code and is reported as -1.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return result;
}

// Stops at the first thing missing and names only that in `why`, which is left untouched on
// success. The bus counts as present when its address variable is not empty or when "bus" exists
// in the runtime folder; no connection is tried.
bool SessionTimers::Available(std::string& why) {
    if (!ProgramOnPath("systemd-run") || !ProgramOnPath("systemctl")) {
        why = "systemd-run is not installed";
        return false;
    }
    if (!ProgramOnPath("notify-send")) {
        why = "notify-send is not installed";
        return false;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    const bool bus = (std::getenv("DBUS_SESSION_BUS_ADDRESS") && *std::getenv("DBUS_SESSION_BUS_ADDRESS")) ||
                     (runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &st) == 0);
    if (!bus) {
        why = "no user session bus";
        return false;
    }
    return true;
}

// The first "--" ends systemd-run's own options, so what follows is the command the timer will
// run. A delay of 3600 becomes "--on-active=3600s", and the accuracy setting lets systemd fire up
// to a minute after that. "--collect" unloads the unit even after a failure, which frees its name
// for reuse.
std::vector<std::string> SessionTimers::ScheduleCommand(const Reminder& r) {
    std::vector<std::string> argv = {"systemd-run",
                                     "--user",
                                     "--quiet",
                                     "--collect",
                                     "--unit=" + r.unit,
                                     "--on-active=" + std::to_string(r.delaySeconds) + "s",
                                     "--timer-property=AccuracySec=1min",
                                     "--",
                                     "notify-send",
                                     "--app-name=Safe Hands"};
    if (!r.icon.empty()) argv.push_back("--icon=" + r.icon);
    if (r.sound) argv.push_back("--hint=string:sound-name:message-new-instant");
    // "--" keeps a title that starts with a dash from being read as an option.
    argv.push_back("--");
    argv.push_back(r.title);
    argv.push_back(r.message);
    return argv;
}

// Tries again only once, and only when the output contains "already". The result of the Cancel in
// between is ignored because the second run decides. A timeout gives an error such as "exit -1:
// systemd-run: gave no answer within 3000 ms".
bool SessionTimers::Schedule(const Reminder& reminder, std::string& error) {
    ProgramResult run = RunProgram(ScheduleCommand(reminder));
    if (!run.ok() && run.output.find("already") != std::string::npos) {
        // A timer of an earlier start that the store no longer knows: replace it.
        std::string ignored;
        Cancel({reminder.unit}, ignored);
        run = RunProgram(ScheduleCommand(reminder));
    }
    if (run.ok()) return true;
    error = "exit " + std::to_string(run.status) + (run.output.empty() ? "" : ": " + run.output);
    return false;
}

bool SessionTimers::Cancel(const std::vector<std::string>& units, std::string& error) {
    // With no unit to name there is nothing to stop, so systemctl is not started at all.
    if (units.empty()) return true;
    std::vector<std::string> argv = {"systemctl", "--user", "stop", "--"};
    // The suffix is required: systemctl takes a bare name for a service, not a timer.
    for (const std::string& u : units) argv.push_back(u + ".timer");
    const ProgramResult run = RunProgram(argv);
    // A timer that already fired (or was never made) is gone, which is what we want.
    if (run.ok() || run.output.find("not loaded") != std::string::npos) return true;
    error = "exit " + std::to_string(run.status) + (run.output.empty() ? "" : ": " + run.output);
    return false;
}

}  // namespace sh

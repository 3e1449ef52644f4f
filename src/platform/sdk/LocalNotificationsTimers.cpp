/*
 * Runs outside programs under a time limit and uses them to set and cancel systemd user timers
 * that show reminders. A request to the worker becomes a queued task; its thread takes one at a
 * time, builds an argv, runs it through RunProgram and stores an answer for the caller to collect.
 * One mutex guards the queue, the answers and the busy and stopping flags, and callers wait on the
 * same condition variable as the thread. The wake pipe carries a stop into a program run that is
 * already waiting, so it must stay open until the thread has ended.
 */
#include "platform/sdk/LocalNotificationsTimers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

extern char** environ;

namespace sh {
namespace {

// Cuts only the end: "done \r\n" becomes "done", while leading spaces and inner line breaks stay.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

}  // namespace

bool ProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path || name.empty() || name.find('/') != std::string::npos) return false;
    const std::string all(path);
    size_t start = 0;
    // "<=" also visits the empty piece after a trailing colon. For "/bin:/usr/bin" (13 characters)
    // start goes 0, 5, 14 and the loop ends.
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        const std::string dir = all.substr(start, end - start);
        struct stat st {};
        const std::string file = dir + "/" + name;
        // Empty pieces are skipped, so the current folder is not searched. The regular-file test
        // is needed because folders usually pass the X_OK check too.
        if (!dir.empty() && stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            access(file.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

namespace {

// Waits for the program to end, at most until `deadline`; false when it has not.
bool Reap(pid_t pid, int& status, std::chrono::steady_clock::time_point deadline, int stopFd) {
    for (;;) {
        // WNOHANG returns 0 while the program runs, which leaves room to check the deadline and
        // stopFd between tries. The status is asked first, so a program that has just ended is
        // still collected at the deadline.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return true;
        if (done < 0 && errno != EINTR) return true;  // nothing left to wait for
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pollfd p{stopFd, POLLIN, 0};
        // The 5 ms wait doubles as the pause between tries. False leaves the program running: the
        // caller has to kill and collect it.
        if (stopFd >= 0 && poll(&p, 1, 5) > 0) return false;
        if (stopFd < 0) usleep(5000);
    }
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv, int timeoutMs, int stopFd) {
    ProgramResult result;
    if (argv.empty()) return result;
    int pipeFds[2];
    // O_CLOEXEC keeps the pipe's own descriptors out of the started program; the copies made by
    // dup2 as 1 and 2 do not carry the flag and stay open there.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.output = "no pipe";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    // stderr shares the pipe because Schedule and Cancel search the output for the service's error
    // messages.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end must go, or the read below would never see the end of the output.
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        result.output = argv[0] + ": cannot be started";
        return result;
    }

    using Clock = std::chrono::steady_clock;
    // One deadline covers both reading and reaping: output that ends after 2000 of 3000 ms leaves
    // 1000 ms for the exit.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool timedOut = false, stopped = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p[2] = {{pipeFds[0], POLLIN, 0}, {stopFd, POLLIN, 0}};
        // Without a stopFd only the first entry is polled. A timeout returns 0 and goes round
        // again, where the spent time sets timedOut.
        const int ready = poll(p, stopFd >= 0 ? 2 : 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        // Checked before the output, so a program that writes without pause cannot delay a stop.
        // The byte is left unread, which keeps stopFd readable for later runs as well.
        if (stopFd >= 0 && (p[1].revents & POLLIN)) {
            stopped = true;
            break;
        }
        char buf[512];
        const ssize_t n = read(pipeFds[0], buf, sizeof buf);
        if (n <= 0) break;  // every writer has closed: the program is done
        // Output past the limit is still read but dropped, so the program does not block on a full
        // pipe. The size is tested before appending, so at most 16383 + 512 = 16895 bytes are
        // kept.
        if (result.output.size() < 16384) result.output.append(buf, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    // A program that closed its output may still run on: it gets the rest of its time, no more.
    if (!timedOut && !stopped && !Reap(pid, status, deadline, stopFd)) {
        // Reap gives false for the deadline and for a stop alike; the clock tells which it was.
        timedOut = Clock::now() >= deadline;
        stopped = !timedOut;
    }
    if (timedOut || stopped) {
        // After SIGKILL the blocking wait collects the process, so no zombie is left behind.
        kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    result.output = Trimmed(std::move(result.output));
    if (timedOut) {
        result.status = -1;
        result.output = argv[0] + ": gave no answer within " + std::to_string(timeoutMs) + " ms";
    } else if (stopped) {
        result.status = -1;
        result.output = argv[0] + ": stopped, the game is closing";
    } else {
        // A program ended by a signal has no exit code and counts as -1, like one that never
        // started.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return result;
}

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
    // Either a non-empty address variable or an existing "bus" entry in the runtime folder is
    // enough; the bus itself is not contacted.
    const bool bus = (std::getenv("DBUS_SESSION_BUS_ADDRESS") && *std::getenv("DBUS_SESSION_BUS_ADDRESS")) ||
                     (runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &st) == 0);
    if (!bus) {
        why = "no user session bus";
        return false;
    }
    return true;
}

std::vector<std::string> SessionTimers::ScheduleCommand(const Reminder& r) {
    // The first "--" ends systemd-run's own options, so what follows is the command the timer
    // runs. A delay of 90 gives "--on-active=90s", counted from now, and the accuracy setting lets
    // it fire up to a minute late.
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

bool SessionTimers::Schedule(const Reminder& reminder, std::string& error, int stopFd) {
    ProgramResult run = RunProgram(ScheduleCommand(reminder), 3000, stopFd);
    // Tries again once at most. Each of the three runs has its own 3000 ms, so a replacement can
    // take about 9 seconds.
    if (!run.ok() && run.output.find("already") != std::string::npos) {
        // A timer of an earlier start that the store no longer knows: replace it.
        std::string ignored;
        Cancel({reminder.unit}, ignored, stopFd);
        run = RunProgram(ScheduleCommand(reminder), 3000, stopFd);
    }
    if (run.ok()) return true;
    error = "exit " + std::to_string(run.status) + (run.output.empty() ? "" : ": " + run.output);
    return false;
}

bool SessionTimers::Cancel(const std::vector<std::string>& units, std::string& error, int stopFd) {
    // Nothing to stop is a success without starting systemctl.
    if (units.empty()) return true;
    std::vector<std::string> argv = {"systemctl", "--user", "stop", "--"};
    for (const std::string& u : units) argv.push_back(u + ".timer");
    const ProgramResult run = RunProgram(argv, 3000, stopFd);
    // A timer that already fired (or was never made) is gone, which is what we want.
    if (run.ok() || run.output.find("not loaded") != std::string::npos) return true;
    error = "exit " + std::to_string(run.status) + (run.output.empty() ? "" : ": " + run.output);
    return false;
}

TimerWorker::TimerWorker() {
    // With both ends at -1 the worker still runs, but Stop then has to wait for a running program
    // to end or time out.
    if (pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
    thread_ = std::thread([this] { Run(); });
}

TimerWorker::~TimerWorker() {
    Stop();
}

// A second call finds the thread already joined and returns. Tasks dropped from the queue get no
// answer.
void TimerWorker::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    changed_.notify_all();
    if (wake_[1] >= 0) {
        const char byte = 1;
        // The notification reaches a thread waiting for tasks; this byte reaches one waiting
        // inside RunProgram.
        [[maybe_unused]] const ssize_t n = write(wake_[1], &byte, 1);
    }
    thread_.join();
    for (int& fd : wake_) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

void TimerWorker::Push(Task task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // The worker and WaitIdle share this condition variable, so waking just one waiter could wake
    // the wrong one.
    changed_.notify_all();
}

uint64_t TimerWorker::Schedule(int id, SessionTimers::Reminder reminder) {
    Task task;
    task.id = id;
    task.reminder = std::move(reminder);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Tickets start at 1; a cancel keeps the default 0.
        task.ticket = nextTicket_++;
    }
    const uint64_t ticket = task.ticket;
    Push(std::move(task));
    return ticket;
}

void TimerWorker::Cancel(std::vector<std::string> units) {
    Task task;
    task.cancel = true;
    task.units = std::move(units);
    Push(std::move(task));
}

std::vector<TimerWorker::Answer> TimerWorker::TakeAnswers() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Answer> out;
    out.swap(answers_);
    return out;
}

bool TimerWorker::HasAnswers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !answers_.empty();
}

bool TimerWorker::WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough, as the last task has left it while its program still runs.
    return changed_.wait_for(lock, limit, [this] { return tasks_.empty() && !busy_; });
}

void TimerWorker::Run() {
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (stopping_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
            // Set under the same lock as the removal, so WaitIdle cannot see an empty queue and an
            // idle worker in between.
            busy_ = true;
        }
        Answer answer;
        answer.cancel = task.cancel;
        answer.id = task.id;
        answer.ticket = task.ticket;
        answer.unit = task.reminder.unit;
        // The programs run without the lock, so callers can queue tasks and take answers
        // meanwhile. Cancels are tried even after a refusal.
        if (task.cancel) {
            answer.ok = SessionTimers::Cancel(task.units, answer.error, wake_[0]);
        } else if (refused_) {
            // One refusal is enough: a broken service is not asked again for every reminder.
            answer.skipped = true;
        } else {
            answer.ok = SessionTimers::Schedule(task.reminder, answer.error, wake_[0]);
            refused_ = !answer.ok;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Cut short by the game's end: not the service's refusal.
            if (!answer.ok && stopping_) answer.skipped = true;
            // Stored under the same lock that clears busy_, so the answer is there once WaitIdle
            // returns true.
            answers_.push_back(std::move(answer));
            busy_ = false;
        }
        changed_.notify_all();
    }
}

}  // namespace sh

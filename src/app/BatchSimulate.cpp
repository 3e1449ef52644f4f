// Batch simulations for balancing: many rounds on worker processes, one summary.
#include "app/BatchSimulate.h"
#include "app/ScratchFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/BatchStats.h"

namespace sh {
namespace {

using Clock = std::chrono::steady_clock;

// Settings of a batch, filled by ParseBatchFlags. After a successful parse, runs and jobs are both
// at least 1 and jobs is no larger than runs, so RunAll can start a worker whenever none is
// running.
struct BatchOptions {
    int runs = 0;
    int jobs = 0;
    bool perRun = false;
    double runTimeout = 0.0;  // 0: from the round's length
    int32_t seed = 1;
    std::vector<std::string> passThrough;  // flags each worker gets as they are
#ifdef SAFEHANDS_TEST_HOOKS
    std::optional<int32_t> crashSeed, hangSeed;  // that seed's worker aborts or hangs
#endif
};

// A child process and the parent's read ends of its two pipes. A descriptor of -1 means that the
// pipe is already closed. There is no destructor to close them, so Drain or RunAll has to.
struct Worker {
    pid_t pid = -1;
    int32_t seed = 0;
    int out = -1, err = -1;
    std::string stdoutText, stderrText;
    Clock::time_point deadline;
    // Set when SIGKILL is sent, so the signal goes out once and Finish reports a timeout instead
    // of a crash by signal 9.
    bool timedOut = false;
};

// The result of one seed: either figures holds an object and error is empty, or figures is null
// and error says why. Summary tells the two apart by figures alone.
struct Outcome {
    int32_t seed;
    nlohmann::json figures;  // null when the worker failed
    std::string error;
};

// Splits the arguments into the batch's own settings and the flags that go to each worker
// unchanged. Returns an exit status on bad usage and nothing when `o` is ready. A --seed among the
// arguments wins over the global one, because it is read later.
std::optional<int> ParseBatchFlags(const GlobalOptions& global, const std::vector<std::string>& args,
                                   BatchOptions& o) {
    if (global.seed) o.seed = *global.seed;
    if (!global.dataDir.empty())
        return UsageError(
            "simulate --runs plays every round in a scratch folder of its own; drop --data-dir");
    // The play time of a round, needed here only to derive the time limit of a worker. With the
    // default of 300 the limit becomes 120 + 300 * 0.1 = 150 seconds of real time.
    double seconds = 300.0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--per-run") {
            o.perRun = true;
        } else if (a == "--runs" || a == "--jobs") {
            // Taking the value moves i past it, so the loop goes on with the next flag. A flag at
            // the end of the list has no value and gets the same message as a bad one.
            auto n = hasValue ? ParseInt(args[++i]) : std::nullopt;
            if (!n || *n < 1 || *n > 100000)
                return UsageError(a + " must be a whole number from 1 to 100000");
            (a == "--runs" ? o.runs : o.jobs) = *n;
        } else if (a == "--run-timeout") {
            auto f = hasValue ? ParseFloat(args[++i]) : std::nullopt;
            if (!f || *f <= 0.0f) return UsageError("--run-timeout must be a positive number of seconds");
            o.runTimeout = *f;
        } else if (a == "--seed") {
            auto n = hasValue ? ParseInt(args[++i]) : std::nullopt;
            if (!n) return UsageError(a + " must be a whole number");
            o.seed = *n;
#ifdef SAFEHANDS_TEST_HOOKS
        } else if (a == "--test-crash-seed" || a == "--test-hang-seed") {
            auto n = hasValue ? ParseInt(args[++i]) : std::nullopt;
            if (!n) return UsageError(a + " must be a whole number");
            (a == "--test-crash-seed" ? o.crashSeed : o.hangSeed) = *n;
#endif
        } else if (a == "--data-dir" || a == "--trace") {
            return UsageError("simulate --runs cannot take " + a +
                              ": every round has a scratch folder of its own");
        } else {
            // Unknown flags are not judged here; the worker parses them. Since --runs never gets
            // into this list, a worker plays a single round and does not start a batch of its own.
            o.passThrough.push_back(a);
            if (a == "--seconds" && hasValue) {
                // Only looks ahead without moving i, so the next turn of the loop passes the value
                // on to the workers as well.
                if (auto f = ParseFloat(args[i + 1])) seconds = *f;
            }
        }
    }
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
    if (o.jobs == 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // More workers than rounds would be pointless: 4 runs on 16 cores give 4 jobs. The summary
    // reports this reduced number.
    o.jobs = std::min(o.jobs, o.runs);
    // A round runs thousands of times faster than real time; a worker far past that is stuck.
    if (o.runTimeout == 0.0) o.runTimeout = 120.0 + seconds * 0.1;
    return std::nullopt;
}

// Asks the kernel for the running binary, so the workers run the same program however it was
// started. Falls back to the bare name when the link cannot be read.
std::filesystem::path SelfPath() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("safehands") : p;
}

// Starts one worker: this binary, its argv built here (no shell), stdout and stderr on pipes.
bool Launch(const std::filesystem::path& self, const GlobalOptions& global, const BatchOptions& o,
            int32_t seed, Worker& w) {
    std::vector<std::string> argv{self.string()};
    // --lang is a global flag, so it has to come before the command word.
    if (!global.language.empty()) argv.insert(argv.end(), {"--lang", global.language});
    argv.push_back("simulate");
    argv.insert(argv.end(), o.passThrough.begin(), o.passThrough.end());
    argv.insert(argv.end(), {"--seed", std::to_string(seed)});
#ifdef SAFEHANDS_TEST_HOOKS
    // An unset optional never equals a seed, so without the test flags no worker gets these.
    if (o.crashSeed == seed) argv.push_back("--test-abort");
    if (o.hangSeed == seed) argv.push_back("--test-hang");
#endif
    // execv wants a null-terminated array of mutable pointers. They point into the strings of
    // argv, which must not change from here on. Building the array before fork leaves the child
    // nothing to allocate.
    std::vector<char*> cargv;
    for (auto& s : argv) cargv.push_back(s.data());
    cargv.push_back(nullptr);

    int out[2], err[2];
    // O_CLOEXEC keeps these descriptors out of workers started later. A write end inherited by
    // another worker would hold the pipe open, and its end would not be seen until that worker had
    // exited too.
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // The copies made by dup2 do not carry the close-on-exec flag, so stdout and stderr
        // survive execv while the original pipe ends are closed by it.
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        execv(cargv[0], cargv.data());
        // Reached only when execv failed. _exit skips the exit handlers and the stdio buffers
        // copied from the parent; the parent then reports exit status 127.
        _exit(127);
    }
    // The parent must give up its own write ends, or Drain would never read the end of the pipes.
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        close(out[0]);
        close(err[0]);
        return false;
    }
    w = Worker{};
    w.pid = pid;
    w.seed = seed;
    w.out = out[0];
    w.err = err[0];
    // The time limit counts from this worker's start, not from the start of the batch, so rounds
    // that wait for a free slot lose nothing.
    w.deadline = Clock::now() +
                 std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.runTimeout));
    return true;
}

// Reads what is there; closes the pipe at its end.
void Drain(int& fd, std::string& into, size_t keep) {
    char buf[8192];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
        into.append(buf, static_cast<size_t>(n));
        // Keeps only the newest bytes: with keep at 4096, 4000 bytes followed by 500 more lose
        // their first 404.
        if (into.size() > keep) into.erase(0, into.size() - keep);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // A read of 0 means that every write end is closed. EINTR and EAGAIN leave the pipe open
        // for the next poll, while other errors count as its end. The -1 takes it out of later
        // poll sets.
        close(fd);
        fd = -1;
    }
}

// Turns a reaped worker into an Outcome. The timeout is tested first, because a worker stopped for
// it also looks like one killed by a signal. Only a normal exit with status 0 gets its stdout
// parsed.
Outcome Finish(Worker& w, int status, double timeout) {
    Outcome r{w.seed, nullptr, {}};
    // A worker that died left its scratch folder behind.
    ScratchFolder::RemoveLeftBy(w.pid, std::to_string(w.seed));
    if (w.timedOut) {
        char text[64];
        std::snprintf(text, sizeof text, "no result within %g s; stopped", timeout);
        r.error = text;
    } else if (WIFSIGNALED(status)) {
        r.error = std::string("crashed: signal ") + std::to_string(WTERMSIG(status)) + " (" +
                  strsignal(WTERMSIG(status)) + ")";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        r.error = "exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    } else {
        // The last argument turns exceptions off: bad JSON gives a discarded value, which is not
        // an object and so ends as an error of this round alone.
        auto j = nlohmann::json::parse(w.stdoutText, nullptr, false);
        if (j.is_object())
            r.figures = std::move(j);
        else
            r.error = "no figures in its output";
    }
    if (!r.error.empty()) {
        // The last line the worker wrote on stderr usually says why.
        std::string last = w.stderrText;
        while (!last.empty() && (last.back() == '\n' || last.back() == '\r')) last.pop_back();
        // The trailing line breaks are gone by now, so the last remaining one marks where the
        // final line starts. Without one, the whole text is that line.
        if (auto nl = last.rfind('\n'); nl != std::string::npos) last.erase(0, nl + 1);
        if (!last.empty()) r.error += ": " + last;
    }
    return r;
}

// Keeps up to o.jobs workers going until each seed has an Outcome. Each pass fills the free slots,
// waits for output, then drains, times out and reaps. Everything happens on this one thread, so no
// locking is needed.
std::vector<Outcome> RunAll(const GlobalOptions& global, const BatchOptions& o) {
    const auto self = SelfPath();
    const bool progress = isatty(STDERR_FILENO);
    const auto start = Clock::now();
    std::vector<Outcome> done;
    std::vector<Worker> running;
    int next = 0, failed = 0;
    while (next < o.runs || !running.empty()) {
        while (next < o.runs && static_cast<int>(running.size()) < o.jobs) {
            // Seeds follow the order of launching: with a first seed of 5 and 3 runs they are 5, 6
            // and 7. A failed launch uses up its seed and is recorded at once.
            const int32_t seed = o.seed + next++;
            Worker w;
            if (Launch(self, global, o, seed, w))
                running.push_back(std::move(w));
            else
                done.push_back(
                    {seed, nullptr, std::string("cannot start a worker: ") + std::strerror(errno)});
        }
        // Rebuilt on each pass, since pipes close and workers come and go. No worker starts until
        // the next pass, so a descriptor number in this list cannot come to mean another worker's
        // pipe.
        std::vector<pollfd> fds;
        for (const Worker& w : running) {
            if (w.out >= 0) fds.push_back({w.out, POLLIN, 0});
            if (w.err >= 0) fds.push_back({w.err, POLLIN, 0});
        }
        // The wait ends after 100 ms even without output, so that deadlines are still checked and
        // the progress line moves while the workers are silent.
        if (!fds.empty()) poll(fds.data(), fds.size(), 100);
        const auto now = Clock::now();
        for (size_t i = 0; i < running.size();) {
            Worker& w = running[i];
            for (const pollfd& p : fds) {
                // POLLHUP can arrive without POLLIN when a worker closes its end. It has to lead
                // to Drain as well, which then reads the end and closes the pipe.
                if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                if (p.fd == w.out && w.out >= 0) Drain(w.out, w.stdoutText, 1 << 20);
                if (p.fd == w.err && w.err >= 0) Drain(w.err, w.stderrText, 4096);
            }
            if (!w.timedOut && now > w.deadline) {
                kill(w.pid, SIGKILL);
                w.timedOut = true;
            }
            int status = 0;
            // The status is fetched once both pipes have ended or the worker was killed, so a
            // normal exit has all its output read first. WNOHANG keeps one slow exit from holding
            // up the others; the next pass asks again.
            const bool exited =
                (w.out < 0 && w.err < 0) || w.timedOut ? waitpid(w.pid, &status, WNOHANG) == w.pid : false;
            if (!exited) {
                ++i;
                continue;
            }
            // A killed worker may be reaped with its pipes still open.
            if (w.out >= 0) close(w.out);
            if (w.err >= 0) close(w.err);
            done.push_back(Finish(w, status, o.runTimeout));
            if (done.back().figures.is_null()) ++failed;
            // The next worker moves into slot i, so i stays where it is.
            running.erase(running.begin() + static_cast<long>(i));
        }
        if (progress) {
            std::fprintf(stderr, "\rsimulate: %zu of %d rounds done, %d failed, %.1f s", done.size(), o.runs,
                         failed, std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    if (progress) std::fprintf(stderr, "\n");
    // Workers finish in any order; sorting by seed makes the order of the report independent of
    // scheduling.
    std::sort(done.begin(), done.end(), [](const Outcome& a, const Outcome& b) { return a.seed < b.seed; });
    return done;
}

// Gathers each numeric figure over the completed rounds and reduces it with Summarize. A figure
// that some rounds lack is averaged over the rounds that have it, not counted as zero. Failed
// rounds add only their seed and error.
nlohmann::json Summary(const BatchOptions& o, const std::vector<Outcome>& outcomes, double wall) {
    std::map<std::string, std::vector<double>> figures;
    std::map<std::string, int> ended;
    nlohmann::json failed = nlohmann::json::array(), perRun = nlohmann::json::array();
    nlohmann::json first;
    double played = 0.0;
    for (const Outcome& r : outcomes) {
        if (r.figures.is_null()) {
            failed.push_back({{"seed", r.seed}, {"error", r.error}});
            continue;
        }
        // The outcomes are sorted, so this is the completed round with the lowest seed. Mode and
        // keeper are taken from it, and stay null when no round completed.
        if (first.is_null()) first = r.figures;
        for (const auto& [key, value] : r.figures.items()) {
            if (key == "seed") continue;
            if (value.is_number()) figures[key].push_back(value.get<double>());
            // The counts inside "kicks" become figures of their own, named "kicks." plus the key,
            // so each kind gets its own mean and percentiles.
            if (key == "kicks" && value.is_object()) {
                for (const auto& [kind, n] : value.items())
                    if (n.is_number()) figures["kicks." + kind].push_back(n.get<double>());
            }
        }
        if (r.figures.contains("ended") && r.figures["ended"].is_string())
            ++ended[r.figures["ended"].get<std::string>()];
        // Simulated seconds summed over all completed rounds. Divided by the real time they give
        // the speed: ten rounds of 300 s in 20 s of wall time are 3000 / 20 = 150.
        played += r.figures.value("play_seconds", 0.0);
        if (o.perRun) perRun.push_back(r.figures);
    }
    nlohmann::json summary = nlohmann::json::object();
    for (const auto& [key, values] : figures) {
        const FigureSummary s = Summarize(values);
        summary[key] = {{"mean", s.mean}, {"median", s.median}, {"p10", s.p10}, {"p90", s.p90}};
    }
    nlohmann::json out{
        {"runs", o.runs},
        {"completed", o.runs - static_cast<int>(failed.size())},
        {"jobs", o.jobs},
        {"first_seed", o.seed},
        {"mode", first.is_null() ? nlohmann::json() : first.value("mode", nlohmann::json())},
        {"keeper", first.is_null() ? nlohmann::json() : first.value("keeper", nlohmann::json())},
        {"wall_seconds", wall},
        {"play_seconds", played},
        {"speed", wall > 0.0 ? played / wall : 0.0},
        {"ended", ended},
        {"figures", summary},
        {"failed", failed}};
    if (o.perRun) out["per_run"] = perRun;
    return out;
}

}  // namespace

std::optional<int> RunBatchIfAsked(const GlobalOptions& global, const std::vector<std::string>& args) {
#ifdef SAFEHANDS_TEST_HOOKS
    // Faults on demand, so the tests can show how a batch handles a crashed or stuck worker; only the
    // tests' own build of the command has them.
    if (std::find(args.begin(), args.end(), "--test-abort") != args.end()) std::abort();
    // These tests come before the one for --runs, because a worker is started without that flag.
    if (std::find(args.begin(), args.end(), "--test-hang") != args.end()) {
        for (;;) pause();
    }
#endif
    if (std::find(args.begin(), args.end(), "--runs") == args.end()) return std::nullopt;
    BatchOptions o;
    if (auto status = ParseBatchFlags(global, args, o)) return status;
    const auto start = Clock::now();
    std::vector<Outcome> outcomes = RunAll(global, o);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    // A usage mistake is the same for every worker: say it once, as a single round would.
    for (const Outcome& r : outcomes) {
        if (r.error.rfind("exit status 2", 0) == 0) {
            std::fprintf(stderr, "safehands: %s\n", r.error.c_str());
            return 2;
        }
    }
    const nlohmann::json summary = Summary(o, outcomes, wall);
    std::printf("%s\n", summary.dump(2).c_str());
    // Status 1 tells a script that at least one round failed, though the summary of the others was
    // still printed.
    return summary["failed"].empty() ? 0 : 1;
}

}  // namespace sh

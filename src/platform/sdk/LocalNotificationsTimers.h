#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sh {

// The outcome of one program run: its exit status (-1 when it could not start or was stopped) and
// what it wrote on stdout and stderr.
struct ProgramResult {
    int status = -1;
    std::string output;
    bool ok() const { return status == 0; }
};

// Runs a program found on PATH with these arguments, one argv entry each and no shell between, so
// a title with quotes, spaces or "$(...)" reaches it unchanged. Stopped after `timeoutMs`, or as soon
// as `stopFd` (when given) becomes readable.
ProgramResult RunProgram(const std::vector<std::string>& argv, int timeoutMs = 3000, int stopFd = -1);

// True when `name` is an executable file in one of PATH's folders.
bool ProgramOnPath(const std::string& name);

// Delivery of reminders through the user session's timer service: each one becomes a transient
// systemd user timer that runs notify-send when it is due.
class SessionTimers {
  public:
    // Whether a user session's service manager is reachable; `why` says what is missing when not.
    static bool Available(std::string& why);

    struct Reminder {
        std::string unit;  // the transient unit's name, without .timer
        int64_t delaySeconds = 0;
        std::string title;
        std::string message;
        std::string icon;
        bool sound = true;
    };
    // The argv handed to the timer service for one reminder.
    static std::vector<std::string> ScheduleCommand(const Reminder& reminder);
    // True when the service took it; `error` holds what it said otherwise. `stopFd` as RunProgram's.
    static bool Schedule(const Reminder& reminder, std::string& error, int stopFd = -1);
    // Stops the given timers (names without .timer); unknown ones are no error.
    static bool Cancel(const std::vector<std::string>& units, std::string& error, int stopFd = -1);
};

// Runs the timer service's programs on a thread of its own, one after another in the order asked,
// so a slow or hung service never holds up a frame. The answers wait until they are taken.
class TimerWorker {
  public:
    struct Answer {
        bool cancel = false;  // the answer to Cancel, not to Schedule
        int id = 0;           // the reminder's id (Schedule)
        uint64_t ticket = 0;  // what Schedule returned
        bool ok = false;
        bool skipped = false;  // not tried: the service had already refused one this run
        std::string unit;
        std::string error;
    };

    TimerWorker();
    ~TimerWorker();  // Stop()
    TimerWorker(const TimerWorker&) = delete;
    TimerWorker& operator=(const TimerWorker&) = delete;

    uint64_t Schedule(int id, SessionTimers::Reminder reminder);
    void Cancel(std::vector<std::string> units);
    std::vector<Answer> TakeAnswers();
    bool HasAnswers() const;
    // Waits until every program asked for has answered, at most `limit`; true when they all have.
    bool WaitIdle(std::chrono::milliseconds limit);
    // Stops a running program and drops the queued ones: returns as soon as the thread has ended.
    // The answers given so far can still be taken.
    void Stop();

  private:
    struct Task {
        bool cancel = false;
        int id = 0;
        uint64_t ticket = 0;
        SessionTimers::Reminder reminder;
        std::vector<std::string> units;
    };
    void Run();
    void Push(Task task);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Task> tasks_;
    std::vector<Answer> answers_;
    uint64_t nextTicket_ = 1;
    bool busy_ = false;
    bool stopping_ = false;
    bool refused_ = false;    // worker thread only
    int wake_[2] = {-1, -1};  // written once to stop a running program
    std::thread thread_;
};

}  // namespace sh

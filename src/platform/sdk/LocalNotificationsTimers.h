#pragma once
#include <cstdint>
#include <string>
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
// a title with quotes, spaces or "$(...)" reaches it unchanged. Stopped after `timeoutMs`.
ProgramResult RunProgram(const std::vector<std::string>& argv, int timeoutMs = 3000);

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
    // True when the service took it; `error` holds what it said otherwise.
    static bool Schedule(const Reminder& reminder, std::string& error);
    // Stops the given timers (names without .timer); unknown ones are no error.
    static bool Cancel(const std::vector<std::string>& units, std::string& error);
};

}  // namespace sh

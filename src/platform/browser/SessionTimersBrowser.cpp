// A browser has no timer service that could show a reminder days later without a push server, so
// reminders are only recorded, as on a desktop without one.
#include "platform/sdk/LocalNotificationsTimers.h"

namespace sh {

ProgramResult RunProgram(const std::vector<std::string>& argv, int) {
    return {-1, (argv.empty() ? std::string("a program") : argv[0]) + ": no programs run in a browser"};
}

bool ProgramOnPath(const std::string&) {
    return false;
}

bool SessionTimers::Available(std::string& why) {
    why = "a browser has no timer service";
    return false;
}

std::vector<std::string> SessionTimers::ScheduleCommand(const Reminder&) {
    return {};
}

bool SessionTimers::Schedule(const Reminder&, std::string& error) {
    error = "a browser has no timer service";
    return false;
}

bool SessionTimers::Cancel(const std::vector<std::string>& units, std::string& error) {
    if (units.empty()) return true;
    error = "a browser has no timer service";
    return false;
}

}  // namespace sh

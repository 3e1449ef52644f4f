// A browser has no timer service that could show a reminder days later without a push server, so
// reminders are only recorded, as on a desktop without one; nothing here runs a program or a thread.
#include "platform/sdk/LocalNotificationsTimers.h"

namespace sh {
namespace {
constexpr const char* kNoService = "a browser has no timer service";
}

ProgramResult RunProgram(const std::vector<std::string>& argv, int, int) {
    return {-1, (argv.empty() ? std::string("a program") : argv[0]) + ": no programs run in a browser"};
}

bool ProgramOnPath(const std::string&) {
    return false;
}

bool SessionTimers::Available(std::string& why) {
    why = kNoService;
    return false;
}

std::vector<std::string> SessionTimers::ScheduleCommand(const Reminder&) {
    return {};
}

bool SessionTimers::Schedule(const Reminder&, std::string& error, int) {
    error = kNoService;
    return false;
}

bool SessionTimers::Cancel(const std::vector<std::string>& units, std::string& error, int) {
    if (units.empty()) return true;
    error = kNoService;
    return false;
}

// Every request is answered at once: refused, as the service is not there.
TimerWorker::TimerWorker() = default;
TimerWorker::~TimerWorker() = default;
void TimerWorker::Stop() {}
void TimerWorker::Push(Task) {}
void TimerWorker::Run() {}

uint64_t TimerWorker::Schedule(int id, SessionTimers::Reminder reminder) {
    Answer a;
    a.id = id;
    a.ticket = nextTicket_++;
    a.unit = reminder.unit;
    a.skipped = refused_;
    if (!refused_) a.error = kNoService;
    refused_ = true;
    answers_.push_back(a);
    return a.ticket;
}

void TimerWorker::Cancel(std::vector<std::string> units) {
    Answer a;
    a.cancel = true;
    a.ok = units.empty();
    if (!a.ok) a.error = kNoService;
    answers_.push_back(a);
}

std::vector<TimerWorker::Answer> TimerWorker::TakeAnswers() {
    std::vector<Answer> out;
    out.swap(answers_);
    return out;
}

bool TimerWorker::HasAnswers() const {
    return !answers_.empty();
}

bool TimerWorker::WaitIdle(std::chrono::milliseconds) {
    return true;
}

}  // namespace sh

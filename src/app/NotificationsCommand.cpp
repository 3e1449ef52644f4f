// `safehands notifications`: the reminders the last start scheduled, with their due times.
#include <chrono>
#include <ctime>
#include <iostream>

#include "app/Commands.h"
#include "platform/sdk/LocalNotifications.h"

namespace sh {
namespace {

// Formats in the machine's time zone and appends the offset from UTC, such as +0200. localtime_r
// fills the caller's own struct rather than a shared static one.
std::string LocalTime(int64_t unix) {
    const std::time_t t = static_cast<std::time_t>(unix);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S %z", &local);
    return buf;
}

// Each remainder is taken before the next division, and leftover seconds are dropped: 93784 gives
// 1 day, 7384 seconds over, so 2 hours, then 184 seconds over, so "in 1d 2h 3m".
std::string InWords(int64_t seconds) {
    const int64_t days = seconds / 86400, hours = seconds % 86400 / 3600, minutes = seconds % 3600 / 60;
    return "in " + std::to_string(days) + "d " + std::to_string(hours) + "h " + std::to_string(minutes) + "m";
}

}  // namespace

int RunNotifications(const GlobalOptions& options, std::vector<std::string> args) {
    if (!args.empty()) return UsageError("notifications takes no arguments");
    AppOptions appOptions = options.HeadlessAppOptions();
    // This has to come before the App is built from the same options. A returned value is the exit
    // status to stop with.
    if (auto status = PrepareDataFolder(appOptions.dataDir)) return *status;
    App app(appOptions);
    LocalNotifications& store = app.Get<LocalNotifications>();
    if (!store.file().movedAsideTo().empty()) {
        std::cerr << "safehands: " << store.file().file().string() << " was damaged; it was moved to "
                  << store.file().movedAsideTo().string()
                  << " and the next start schedules the reminders again\n";
    }
    // The count is kept because a refused file makes the exit status 1 even when the listing below
    // succeeds.
    const int refused = ReportRefusedDataFiles();
    if (!store.persistent()) {
        if (refused == 0) {
            std::cerr << "safehands: cannot read the reminders in " << store.file().file().string() << ": "
                      << store.file().openError() << "\n";
        }
        return 1;
    }
    const auto pending = store.Scheduled(/*pendingOnly=*/true);
    if (pending.empty()) {
        std::cout << "No reminders are pending.\n";
        return refused > 0 ? 1 : 0;
    }
    // Read once, so that every reminder in the list is measured against the same instant.
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    for (const PendingNotification& n : pending) {
        // An empty timerUnit marks a reminder that is only recorded; otherwise the unit's name is
        // printed.
        std::cout << n.params.id << "  " << LocalTime(n.dueUnix) << "  (" << InWords(n.dueUnix - now) << ")  "
                  << n.params.title << " | " << n.params.message << " | " << n.params.ticker
                  << (n.timerUnit.empty() ? "  [recorded only]" : "  [timer " + n.timerUnit + "]") << "\n";
    }
    return refused > 0 ? 1 : 0;
}

}  // namespace sh

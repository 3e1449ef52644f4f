#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/App.h"
#include "platform/engine/Math.h"
#include "platform/prefs/SqliteFile.h"

namespace sh {

class TimerWorker;

// What the game hands the local-notification plugin for one reminder.
struct LocalNotificationParams {
    int id = 0;
    int64_t delaySeconds = 0;
    std::string title;
    std::string message;
    std::string ticker;
    bool sound = true;
    bool vibrate = true;
    bool light = true;
    std::string smallIcon = "notification_bell";  // the plugin's own bell
    Color smallIconColor{0.0f, 0.5f, 0.0f, 1.0f};
    std::string largeIcon = "app_icon";
};

struct PendingNotification {
    LocalNotificationParams params;
    int64_t dueUnix = 0;    // seconds since 1970, UTC
    std::string timerUnit;  // the session timer that shows it; empty when only recorded
};

// Our local-notification plugin. The schedule is kept in <data dir>/notifications.db (SQLite), so
// `safehands notifications` can list it; in the player's game each reminder is also handed to the user
// session's timer service, which shows it with notify-send when due even if the game is closed.
class LocalNotifications : public Subsystem {
  public:
    explicit LocalNotifications(App& app);
    // Opens a store without an App, for the command line: no delivery.
    explicit LocalNotifications(std::filesystem::path file);
    ~LocalNotifications() override;

    // The running App's plugin.
    static LocalNotifications& Current();

    // Records the reminder (replacing one of the same id) and hands it to the session's timers. The
    // timer service's programs run on a worker thread; its answer is recorded at a later frame.
    void Send(const LocalNotificationParams& params);
    // Removes every recorded reminder and has their timers stopped.
    void CancelAll();
    // Waits until the timer service has answered for every reminder handed over, at most `limit`,
    // and records the answers; true when none is left waiting. Never called on the frame loop.
    bool WaitForDelivery(std::chrono::milliseconds limit);

    void BeginFrame() override { ApplyAnswers(); }

    // Every recorded reminder, soonest first; `pendingOnly` leaves out those already due.
    std::vector<PendingNotification> Scheduled(bool pendingOnly = false) const;

    bool persistent() const { return db_.isOpen(); }
    const SqliteFile& file() const { return db_; }
    bool delivering() const { return deliver_; }

    // Whether this App hands reminders to the session's timers: `safehands play` turns it on; every
    // other App (tests, simulations, tools) only records them, so none sets off real reminders.
    static inline bool deliverToSession = false;
    static void ResetState();

  private:
    void Prepare();
    std::string UnitName(int id) const;
    bool EnsureDelivery();
    TimerWorker& Worker();
    void ApplyAnswers();
    void MarkTimer(int id, const std::string& unit);

    SqliteFile db_;
    SqliteStatement upsert_, selectAll_, eraseAll_;
    std::vector<PendingNotification> memory_;  // when the file cannot be used
    bool deliver_ = false;
    bool deliveryChecked_ = false;
    bool deliveryUsable_ = false;
    std::string unitPrefix_;
    std::unique_ptr<TimerWorker> worker_;
    std::map<int, std::pair<uint64_t, std::string>> handed_;  // id -> the worker's ticket and the unit
    SqliteStatement markTimer_;
};

}  // namespace sh

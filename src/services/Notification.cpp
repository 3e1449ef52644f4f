/*
 * Draws three reminder texts at random and passes them to the local notifications, and separately
 * starts the push service. Notification::Start leaves early in a simulation; otherwise it draws
 * the indices, clears what is scheduled and calls ScheduleCustom once per reminder.
 */
#include "services/Notification.h"

#include <random>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/sdk/LocalNotifications.h"
#include "platform/sdk/PushNotifications.h"
#include "services/ServiceLinks.h"

namespace sh {
namespace {

// Not gameplay, so not the engine's stream: a seeded round keeps its outcome.
int DrawIndex(int count) {
    static std::mt19937 generator{std::random_device{}()};
    // Both bounds are inclusive, so a count of 4 yields 0 to 3; count must be at least 1.
    return std::uniform_int_distribution<int>(0, count - 1)(generator);
}

}  // namespace

void Notification::Start() {
    // The player's schedule and its timers belong to the player's own starts.
    if (Application::isSimulation()) {
        Debug::Log("Notification: a simulation schedules no reminders; the last start's stay as they are.");
        return;
    }
    // One index picks title, subtitle and ticker together, so the three arrays must keep the same
    // length and order. The draws are independent, so two reminders may carry the same text.
    const int n = static_cast<int>(titles.size());
    const int a = DrawIndex(n);
    const int b = DrawIndex(n);
    const int c = DrawIndex(n);
    // Cancelling comes first; after the calls below it would withdraw the new reminders too.
    CancelAll();
    ScheduleCustom(1, std::chrono::seconds(86400), titles[a], subTitles[a], tickers[a]);
    ScheduleCustom(2, std::chrono::seconds(259200), titles[b], subTitles[b], tickers[b]);
    ScheduleCustom(3, std::chrono::seconds(604800), titles[c], subTitles[c], tickers[c]);
}

void Notification::ScheduleCustom(int id, std::chrono::seconds delay, const std::string& title,
                                  const std::string& subtitle, const std::string& ticker) {
    LocalNotificationParams p;
    p.id = id;
    p.delaySeconds = delay.count();
    p.title = title;
    p.message = subtitle;
    p.ticker = ticker;
    p.sound = true;
    p.vibrate = true;
    p.light = true;
    p.smallIcon = "notification_bell";
    p.smallIconColor = Color(0.0f, 0.5f, 0.0f, 1.0f);
    p.largeIcon = "app_icon";
    LocalNotifications::Current().Send(p);
}

void Notification::CancelAll() {
    LocalNotifications::Current().CancelAll();
}

void OneSignalPushNotification::Start() {
    PushNotifications::Initialize(PushApplicationId());
}

}  // namespace sh

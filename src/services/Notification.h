#pragma once
#include <array>
#include <chrono>
#include <string>

#include "platform/engine/Component.h"

namespace sh {

// Schedules the three reminders at every start, replacing those of the last start, so a player who
// stays away is reminded one, three and seven days later.
class Notification : public Component {
  public:
    std::array<std::string, 4> titles{"Your Team Needs You", "Come On", "Long Time No See",
                                      "Practice Makes Perfect"};
    std::array<std::string, 4> subTitles{
        "Come on, the game will start now!", "Your opponent will win the game!",
        "Show us your good skill, Goalie!", "To be the hard rock goalie in the World!"};
    std::array<std::string, 4> tickers{"Goalie, your team needs you!", "Save the team!", "Long time no see",
                                       "Practice makes perfect"};

    void Start() override;

    void ScheduleCustom(int id, std::chrono::seconds delay, const std::string& title,
                        const std::string& subtitle, const std::string& ticker);
    void CancelAll();
};

// Starts the push service with the application id of the settings; nothing else.
class OneSignalPushNotification : public Component {
  public:
    void Start() override;
};

}  // namespace sh

#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

class UILabel;

// 50 coins, once every ten minutes by the device's clock; the wait runs on while the game is closed.
class BtnFreeReward : public Component {
  public:
    Handle<UILabel> freeclicktimer;       // time left until the next claim
    Handle<UILabel> freeclickclaimtext;   // the caption while a claim is possible
    static inline int64_t lastclick = 0;  // local time of the last claim, in ticks
    int64_t timelimit = 0;                // ticks

    void Start() override;
    void Update() override;
    void OnClick() override;
    void ClaimFreeClick();

    // "lastclicktime" holds a local time as the signed decimal of its 64-bit binary form: the UTC
    // instant in ticks with bit 63 set. "0" is the year 1, so a fresh install may claim at once.
    // The local time of the UTC instant `utcTicks`, in that form.
    static std::string EncodeLocalTime(int64_t utcTicks);
    // Local ticks, or none for a text that is not such a value.
    static std::optional<int64_t> DecodeLocalTime(std::string_view text);
    // "HH:MM:SS" of a positive span (the hours part leaves out whole days).
    static std::string FormatRemaining(int64_t ticks);

    static void ResetStatics() { lastclick = 0; }

  private:
    int64_t LocalTicksNow();

    std::string shown_;
    int64_t shownSeconds_ = -1;
    int64_t offset_ = 0;
    std::optional<int64_t> offsetSecond_;  // the second `offset_` was read for
};

}  // namespace sh

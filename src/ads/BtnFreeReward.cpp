/*
 * Runs a button that gives 50 coins and then makes the player wait ten minutes. Start loads the
 * time of the last claim, Update compares it with the clock and switches the countdown, the claim
 * text and the button, and ClaimFreeClick pays and restarts the wait. Times in memory are local
 * ticks, while a claim is saved as its UTC instant with a marker bit, so loading it converts back
 * to local time.
 */
#include "ads/BtnFreeReward.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "feedback/SoundManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LocalClock.h"
#include "platform/engine/Statics.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "round/DataManager.h"

namespace sh {
namespace {

// The saved number keeps its kind in the top two bits and the ticks in the 62 below them; the top
// bit marks a local time.
constexpr uint64_t kLocalMask = 0x8000000000000000ull;
constexpr int64_t kKindMask = static_cast<int64_t>(0xC000000000000000ull);
constexpr int64_t kTicksMask = 0x3FFFFFFFFFFFFFFFll;
constexpr int64_t kTicksCeiling = 0x4000000000000000ll;
constexpr int64_t kTicksPerDay = 864'000'000'000ll;
constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999ll;  // the last tick of the year 9999

}  // namespace

// Setting the top bit makes the printed number negative, so the minus sign in the saved text is
// expected.
std::string BtnFreeReward::EncodeLocalTime(int64_t utcTicks) {
    int64_t stored = utcTicks;
    if (stored < 0) stored += kTicksCeiling;
    const auto binary = static_cast<int64_t>(static_cast<uint64_t>(stored) | kLocalMask);
    return std::to_string(binary);
}

std::optional<int64_t> BtnFreeReward::DecodeLocalTime(std::string_view text) {
    int64_t data = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, data);
    // The whole text must be one number: empty text, trailing characters and overflow all give
    // nullopt.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    int64_t ticks = data & kTicksMask;
    if ((static_cast<uint64_t>(data) & kLocalMask) != 0) {
        // A local time kept as its UTC instant: back to local with today's time zone.
        if (ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;
        if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
        const int64_t local = ticks + LocalClock::UtcOffsetTicks(ticks);
        // Near either end of the calendar the zone offset could push the time out of range, hence
        // the clamp.
        return std::clamp<int64_t>(local, 0, kMaxTicks);
    }
    if ((data & kKindMask) != 0 && (data & kKindMask) != kTicksCeiling) return std::nullopt;
    if (ticks > kMaxTicks) return std::nullopt;
    return ticks;
}

// Hours wrap at 24, so 90000 s reads 01:00:00. A remainder of 599.9 s is cut to 599 and reads
// 00:09:59.
std::string BtnFreeReward::FormatRemaining(int64_t ticks) {
    const int64_t seconds = ticks / LocalClock::kTicksPerSecond;  // whole parts, cut toward zero
    const int h = static_cast<int>((seconds / 3600) % 24);
    const int m = static_cast<int>((seconds / 60) % 60);
    const int s = static_cast<int>(seconds % 60);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
    return buf;
}

void BtnFreeReward::Start() {
    timelimit = 600 * LocalClock::kTicksPerSecond;
    // The default "0" decodes to tick 0, so long ago that the first claim is open at once.
    const std::string saved = PlayerPrefs::GetString("lastclicktime", "0");
    if (auto t = DecodeLocalTime(saved)) {
        lastclick = *t;
    } else {
        Debug::LogError("BtnFreeReward: \"lastclicktime\" holds \"" + saved +
                        "\", which is not a saved time; it counts as \"0\"");
        lastclick = 0;
    }
}

int64_t BtnFreeReward::LocalTicksNow() {
    const int64_t utc = LocalClock::UtcTicksNow();
    // The zone's offset is a matter of the whole second (that is all the zone rules are asked
    // about), so it is asked again only when the second changes, not every frame.
    const int64_t second = (utc - LocalClock::kUnixEpochTicks) / LocalClock::kTicksPerSecond;
    if (!offsetSecond_ || *offsetSecond_ != second) {
        offset_ = LocalClock::UtcOffsetTicks(utc);
        offsetSecond_ = second;
    }
    return utc + offset_;
}

void BtnFreeReward::Update() {
    // Both times are local ticks. At 150 s after a claim, 600 - 150 leaves 450 s, shown as
    // 00:07:30; at exactly 0 the wait is over.
    const int64_t remaining = timelimit - (LocalTicksNow() - lastclick);
    const bool waiting = remaining > 0;
    if (UILabel* timer = freeclicktimer.get()) {
        // The text changes once a second: formatted only then.
        const int64_t seconds = remaining / LocalClock::kTicksPerSecond;
        if (waiting && seconds != shownSeconds_) {
            shownSeconds_ = seconds;
            std::string text = FormatRemaining(remaining);
            if (text != shown_) {
                shown_ = text;
                timer->text = shown_;
            }
        }
        if (timer->gameObject().activeSelf() != waiting) timer->gameObject().SetActive(waiting);
    }
    if (UILabel* claim = freeclickclaimtext.get()) {
        if (claim->gameObject().activeSelf() == waiting) claim->gameObject().SetActive(!waiting);
    }
    if (UIButton* button = GetComponent<UIButton>()) button->isEnabled = !waiting;
}

void BtnFreeReward::OnClick() {
    ClaimFreeClick();
}

// Expects the wait to be over, a condition Update applies through the button's isEnabled. One
// clock reading serves both values, so lastclick and the saved time stand for the same instant.
void BtnFreeReward::ClaimFreeClick() {
    const int64_t utc = LocalClock::UtcTicksNow();
    lastclick = LocalClock::UtcToLocal(utc);
    PlayerPrefs::SetString("lastclicktime", EncodeLocalTime(utc));
    DataManager::AddCoin(50);
    SoundManager::PlayGetCoinsSound();
}

SH_REGISTER_STATICS(&BtnFreeReward::ResetStatics);

}  // namespace sh

#pragma once
#include <cstdint>
#include <optional>

namespace sh {

// The device's wall clock in 100-nanosecond ticks since midnight, 1 January of the year 1 (UTC), and
// the device's time zone. Tests set `overrideUtcTicks` to stand the clock where they need it.
struct LocalClock {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 in ticks

    static int64_t UtcTicksNow();
    // The local time zone's offset from UTC at that instant, in ticks.
    static int64_t UtcOffsetTicks(int64_t utcTicks);
    static int64_t LocalTicksNow() { return UtcToLocal(UtcTicksNow()); }
    static int64_t UtcToLocal(int64_t utcTicks) { return utcTicks + UtcOffsetTicks(utcTicks); }

    static inline std::optional<int64_t> overrideUtcTicks;
    static void ResetState() { overrideUtcTicks.reset(); }
};

}  // namespace sh

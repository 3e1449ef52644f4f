/*
 * Reads the wall clock as ticks, unless an override is set, and finds the time zone offset in
 * force at a given instant.
 */
#include "platform/engine/LocalClock.h"

#include <chrono>
#include <ctime>

#include "platform/engine/Statics.h"

namespace sh {

int64_t LocalClock::UtcTicksNow() {
    if (overrideUtcTicks) return *overrideUtcTicks;
    using namespace std::chrono;
    const auto since = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    // One tick is 100 ns, so a second of 1,000,000,000 ns adds 10,000,000 ticks.
    return kUnixEpochTicks + since / 100;
}

int64_t LocalClock::UtcOffsetTicks(int64_t utcTicks) {
    const int64_t unixSeconds = (utcTicks - kUnixEpochTicks) / kTicksPerSecond;
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    // If the conversion fails, local time equals UTC.
    if (!localtime_r(&t, &local)) return 0;
    // tm_gmtoff is in seconds east of UTC, daylight saving included: two hours ahead is 7200, or
    // 72,000,000,000 ticks.
    return static_cast<int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

SH_REGISTER_STATICS(&LocalClock::ResetState);

}  // namespace sh

#pragma once
// App-lifetime statics: a class that keeps state in statics registers a reset, and every new App
// runs all resets so it starts from the initial values.

namespace sh {

using StaticsReset = void (*)();
bool RegisterStaticsReset(StaticsReset reset);
void ResetAllStatics();

}  // namespace sh

#define SH_CONCAT_INNER(a, b) a##b
#define SH_CONCAT(a, b) SH_CONCAT_INNER(a, b)
#define SH_REGISTER_STATICS(fn)                                                         \
    [[maybe_unused]] static const bool SH_CONCAT(sh_statics_registered_, __COUNTER__) = \
        ::sh::RegisterStaticsReset(fn)

/*
 * Gathers reset functions in a list built on first use, as registrations run during static
 * initialisation, and runs them in order.
 */
#include "platform/engine/Statics.h"

#include <vector>

namespace sh {
namespace {
std::vector<StaticsReset>& resets() {
    static std::vector<StaticsReset> r;
    return r;
}
}  // namespace

bool RegisterStaticsReset(StaticsReset reset) {
    resets().push_back(reset);
    return true;
}

void ResetAllStatics() {
    for (StaticsReset r : resets()) r();
}

}  // namespace sh

#include "feedback/CrowdMotion.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace sh {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr int kSteps = 256;  // over the half turn that hops; the error is microns

// sin over [0, pi], sampled once: a frame reads a table instead of the sine of every section.
const std::array<float, kSteps + 2>& HopTable() {
    static const std::array<float, kSteps + 2> table = [] {
        std::array<float, kSteps + 2> t{};
        for (int i = 0; i <= kSteps; ++i)
            t[static_cast<size_t>(i)] =
                static_cast<float>(std::sin(static_cast<double>(i) * 3.14159265358979 / kSteps));
        t[kSteps + 1] = 0.0f;  // so a lookup at the very end needs no test
        return t;
    }();
    return table;
}

// Half a sine: a hop up and back over the first half turn, then a rest on the seat.
float Hop(float angle) {
    const float turns = angle * (1.0f / kTwoPi);
    if (!(std::abs(turns) < 1e15f)) return 0.0f;  // a clock run wild sits the crowd down
    // The fraction of the turn; a cut toward zero is cheaper than floor and the same for the
    // positive angles the crowd has.
    float f = turns - static_cast<float>(static_cast<int64_t>(turns));
    if (f < 0.0f) f += 1.0f;
    if (!(f < 0.5f)) return 0.0f;
    const float x = f * (2.0f * kSteps);
    const int i = static_cast<int>(x);
    const auto& t = HopTable();
    return t[static_cast<size_t>(i)] +
           (t[static_cast<size_t>(i) + 1] - t[static_cast<size_t>(i)]) * (x - static_cast<float>(i));
}

}  // namespace

void CrowdMotion::Update() {
    clock_ += static_cast<float>(Time::unscaledDeltaTime);
    for (const Section& s : sections) {
        GameObject* part = s.part.get();
        if (!part) continue;
        Vector3& p = part->transform().localPosition;
        p.y = s.baseY + height * Hop(clock_ * s.speed + s.phase);
    }
}

}  // namespace sh

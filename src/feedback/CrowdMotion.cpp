#include "feedback/CrowdMotion.h"

#include <algorithm>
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

// The part of a turn an angle has gone through, 0..1; a cut toward zero is cheaper than floor and
// the same for the positive angles the crowd has.
float TurnFraction(float angle) {
    const float turns = angle * (1.0f / kTwoPi);
    if (!(std::abs(turns) < 1e15f)) return 0.75f;  // a clock run wild sits the crowd down
    const float f = turns - static_cast<float>(static_cast<int64_t>(turns));
    return f < 0.0f ? f + 1.0f : f;
}

// Half a sine over the first half of a turn: a hop up and back.
float Hop(float f) {
    const float x = f * (2.0f * kSteps);
    const int i = static_cast<int>(x);
    const auto& t = HopTable();
    return t[static_cast<size_t>(i)] +
           (t[static_cast<size_t>(i) + 1] - t[static_cast<size_t>(i)]) * (x - static_cast<float>(i));
}

}  // namespace

void CrowdMotion::Update() {
    clock_ += static_cast<float>(Time::unscaledDeltaTime);
    const float beat = rate > 0.0f ? std::floor(clock_ * rate) / rate : clock_;
    if (beat == lastBeat_) return;  // the same beat puts every section where it already is
    lastBeat_ = beat;
    const float levels = static_cast<float>(std::max(steps, 1));
    for (Section& s : sections) {
        if (beat < s.seatedUntil) continue;  // on the seat until its next hop
        GameObject* part = s.part.get();
        if (!part) continue;
        const float angle = beat * s.speed + s.phase;
        const float f = TurnFraction(angle);
        Transform& t = part->transform();
        Vector3 p = t.localPosition();
        if (f < 0.5f) {
            p.y = s.baseY + height * (std::round(Hop(f) * levels) / levels);
            t.SetLocalPosition(p);
            continue;
        }
        // The second half of the turn is a rest: down on the seat, and nothing to do till the
        // next turn begins.
        p.y = s.baseY;
        t.SetLocalPosition(p);
        if (s.speed > 0.0f && std::abs(angle) < 1e15f) {
            const float turn = std::floor(angle * (1.0f / kTwoPi)) + 1.0f;
            s.seatedUntil = (turn * kTwoPi - s.phase) / s.speed;
        }
    }
}

}  // namespace sh

#include "feedback/CrowdMotion.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace sh {

void CrowdMotion::Update() {
    clock_ += static_cast<float>(Time::unscaledDeltaTime);
    for (const Section& s : sections) {
        if (!s.part) continue;
        // Half a sine: a hop up and back, then a rest on the seat.
        const float hop = std::max(0.0f, std::sin(clock_ * s.speed + s.phase));
        Vector3 p = s.part->transform().localPosition;
        p.y = s.baseY + height * hop;
        s.part->transform().localPosition = p;
    }
}

}  // namespace sh

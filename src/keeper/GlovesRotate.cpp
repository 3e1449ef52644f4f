#include "keeper/GlovesRotate.h"

#include <cmath>
#include <cstring>

#include "keeper/AutoAdjust.h"
#include "platform/engine/Transform.h"

namespace sh {
namespace {

// The x and y angles QuatToEuler gives for `q`. The gloves only ever lean about z, and for a turn
// about z alone those angles are zeros whose signs follow from the matrix terms QuatToEuler reads
// them from (atan2 of a signed zero over a positive number is that zero), so they are worked out
// here without the trigonometry; any other rotation takes the full conversion.
Vector2 LeanlessAngles(const Quaternion& q) {
    if (q.x == 0.0f && q.y == 0.0f && std::isfinite(q.z) && std::isfinite(q.w) &&
        std::abs(q.z) + std::abs(q.w) > 1e-3f) {
        const float m20 = 2.0f * (q.x * q.z + q.w * q.y);  // y = atan2(m20, 1)
        const float m21 = 2.0f * (q.y * q.z - q.w * q.x);  // x = atan2(-m21, |column|)
        return Vector2(-m21, m20);
    }
    const Vector3 e = QuatToEuler(q);
    return Vector2(e.x, e.y);
}

bool Same(const Vector3& a, const Vector3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

void GlovesRotate::FixedUpdate() {
    // Xmax is 0 until the goal frame is fitted; there is no side to lean to before that.
    if (AutoAdjust::Xmax <= 0.0f) return;
    Transform& t = transform();
    const Vector2 e = LeanlessAngles(t.rotation());
    const Vector3 angles(e.x, e.y, t.position().x / AutoAdjust::Xmax * -45.0f);
    if (!made_ || !Same(angles, angles_)) {
        made_ = true;
        angles_ = angles;
        rotation_ = EulerToQuat(angles);
    }
    t.SetRotation(rotation_);
}

}  // namespace sh

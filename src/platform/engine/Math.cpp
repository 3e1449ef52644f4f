#include "platform/engine/Math.h"

#include <glm/gtx/euler_angles.hpp>

namespace sh {

Quaternion EulerToQuat(const Vector3& degrees) {
    const Vector3 r = degrees * Mathf::Deg2Rad;
    // Applied z first, then x, then y.
    return glm::angleAxis(r.y, Vector3(0, 1, 0)) * glm::angleAxis(r.x, Vector3(1, 0, 0)) *
           glm::angleAxis(r.z, Vector3(0, 0, 1));
}

static float Wrap360(float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    if (w >= 359.9999f) w = 0.0f;
    return w;
}

Vector3 QuatToEuler(const Quaternion& q) {
    // R = Ry * Rx * Rz: glm's YXZ extraction gives (y, x, z).
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
    return Vector3(Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg));
}

}  // namespace sh

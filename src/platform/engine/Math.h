#pragma once
// Vector types and the small maths helpers the game uses (metres, degrees where named).
#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sh {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Color = glm::vec4;  // r, g, b, a

inline const Quaternion kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

namespace Mathf {
inline float Clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
// Unity-style Lerp: the fraction is clamped to [0, 1].
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline int FloorToInt(float v) {
    return static_cast<int>(std::floor(v));
}
constexpr float Deg2Rad = 0.017453292519943295f;
constexpr float Rad2Deg = 57.29577951308232f;
}  // namespace Mathf

// Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
Quaternion EulerToQuat(const Vector3& degrees);
Vector3 QuatToEuler(const Quaternion& q);

}  // namespace sh

#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Rect.h"

namespace sh {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

// Looks along its object's forward axis (+z), y up. Screen points are in pixels with the origin at
// the bottom left; their z is the distance in front of the camera, in world units.
class Camera : public Component {
  public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height, in world units
    float depth = 0.0f;             // cameras draw in increasing depth
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    uint32_t cullingMask = 0xFFFFFFFFu;  // one bit per layer
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};   // the part of the screen it draws to, 0..1

    // Width over height of the part of the screen it draws to.
    float aspect() const;
    Rect pixelRect() const;
    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

    // OpenGL conventions: camera space looks along -z, clip space z in [-1, 1].
    glm::mat4 projectionMatrix() const;
    glm::mat4 worldToCameraMatrix() const;

    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;

    // The first enabled camera tagged "MainCamera", or none.
    static Camera* main();
    // Enabled cameras in drawing order (by depth, then by creation).
    static std::vector<Camera*> allCameras();
    // The same into `out`, reusing its storage (the renderer asks every frame).
    static void allCameras(std::vector<Camera*>& out);

  private:
    // Half the view's extent at one unit in front (perspective) or in world units (orthographic).
    Vector2 HalfExtent() const;
    // The gloves ask for a world point every step: the extent and the pose are kept from the last
    // ask while their inputs (bit for bit) and the transform's world version stay the same.
    struct ExtentKey {  // four-byte fields only, so it compares as bytes
        float fieldOfView, orthographicSize;
        Rect rect;
        int width, height, orthographic;
    };
    mutable ExtentKey extentKey_{};
    mutable Vector2 extent_{0.0f};
    mutable bool extentKnown_ = false;
    mutable uint64_t poseVersion_ = 0;
    mutable Vector3 posePosition_{0.0f};
    mutable Quaternion poseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    void Pose(Vector3& position, Quaternion& rotation) const;
    static inline std::vector<Camera*> all_;
};

}  // namespace sh

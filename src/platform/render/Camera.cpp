/*
 * Converts points between screen pixels, viewport fractions and world space, builds the view and
 * projection matrices, and keeps a list of the existing cameras. Screen and world conversions go
 * through the viewport form, with z carrying the distance in front of the camera. HalfExtent and
 * Pose cache their results and recompute when their inputs change, so fields can be set directly
 * without telling the camera.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"

namespace sh {

// HalfExtent compares its key as raw bytes, and padding inside Rect could make equal keys look
// different.
static_assert(sizeof(Rect) == 4 * sizeof(float));

Camera::Camera() {
    all_.push_back(this);
}

// std::remove keeps the remaining cameras in creation order, on which main() and the order of
// equal depths rely.
Camera::~Camera() {
    all_.erase(std::remove(all_.begin(), all_.end(), this), all_.end());
}

// rect is in fractions of the screen: (0.5, 0, 0.5, 1) on 1920x1080 gives (960, 0, 960, 1080).
Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    return Rect(rect.x * w, rect.y * h, rect.width * w, rect.height * h);
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

// In perspective this is the half size at distance 1, which callers multiply by the depth: a 60
// degree field of view gives tan(30°) = 0.577 high and, at 16:9, 1.026 wide. In orthographic mode
// it holds at any depth.
Vector2 Camera::HalfExtent() const {
    const ExtentKey key{fieldOfView,   orthographicSize, rect,
                        Screen::width, Screen::height,   orthographic ? 1 : 0};
    if (extentKnown_ && std::memcmp(&key, &extentKey_, sizeof key) == 0) return extent_;
    float halfHeight = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    extent_ = Vector2(halfHeight * aspect(), halfHeight);
    extentKey_ = key;
    extentKnown_ = true;
    return extent_;
}

void Camera::Pose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    const uint64_t version = t.worldVersion();  // changes with this pose or any ancestor's
    if (version != poseVersion_) {
        posePosition_ = t.position();
        poseRotation_ = t.rotation();
        poseVersion_ = version;
    }
    position = posePosition_;
    rotation = poseRotation_;
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        Vector2 e = HalfExtent();
        return glm::ortho(-e.x, e.x, -e.y, e.y, nearClipPlane, farClipPlane);
    }
    return glm::perspective(fieldOfView * Mathf::Deg2Rad, aspect(), nearClipPlane, farClipPlane);
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // The world is left-handed (z forward); OpenGL's camera looks down -z, so mirror z.
    const Transform& t = transform();
    // Built from position and rotation alone, so the transform's scale does not affect the view.
    glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(glm::mat4(1.0f), Vector3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

// Maps 0..1 to -1..1 around the view's centre. In perspective with e.x = 1, viewport x 0.75 at z
// 10 gives 0.5 * 1 * 10 = 5 to the right.
Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    Vector2 e = HalfExtent();
    float scale = orthographic ? 1.0f : viewport.z;
    Vector3 local((viewport.x * 2.0f - 1.0f) * e.x * scale, (viewport.y * 2.0f - 1.0f) * e.y * scale,
                  viewport.z);
    Vector3 position;
    Quaternion rotation;
    Pose(position, rotation);
    return position + rotation * local;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = transform();
    Vector3 local = glm::inverse(t.rotation()) * (world - t.position());
    Vector2 e = HalfExtent();
    // A point in the camera's own plane has no perspective projection; keep it finite.
    float scale = orthographic ? 1.0f : (std::abs(local.z) > 1e-6f ? local.z : 1e-6f);
    // z is returned unclamped, so a negative value tells the caller that the point lies behind the
    // camera.
    return Vector3(local.x / (e.x * scale) * 0.5f + 0.5f, local.y / (e.y * scale) * 0.5f + 0.5f, local.z);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    Rect r = pixelRect();
    return Vector3(r.width > 0 ? (screen.x - r.x) / r.width : 0.0f,
                   r.height > 0 ? (screen.y - r.y) / r.height : 0.0f, screen.z);
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    Rect r = pixelRect();
    return Vector3(r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Camera* Camera::main() {
    for (Camera* c : all_) {
        if (c->isActiveAndEnabled() && c->gameObject().CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    allCameras(out);
    return out;
}

// Depths 1, 0, 1 for cameras created as first, second, third come out as second, first, third,
// because the strict > stops behind an equal depth.
void Camera::allCameras(std::vector<Camera*>& out) {
    out.clear();
    for (Camera* c : all_) {
        if (!c->isActiveAndEnabled()) continue;
        // Insertion keeps cameras of equal depth in creation order, without a sort's buffer.
        auto at = out.end();
        while (at != out.begin() && (*(at - 1))->depth > c->depth) --at;
        out.insert(at, c);
    }
}

}  // namespace sh

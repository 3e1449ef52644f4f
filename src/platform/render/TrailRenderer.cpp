#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace sh {

void TrailRenderer::OnEnable() {
    // Room for a second of points at 60 frames; a longer trail grows once and keeps its capacity.
    if (points_.capacity() < 64) points_.reserve(64);
}

float TrailRenderer::AgeFraction(int i) const {
    if (time <= 0.0f) return 1.0f;
    return Mathf::Clamp01(static_cast<float>(Time::time - points_[static_cast<size_t>(i)].born) / time);
}

void TrailRenderer::LateUpdate() {
    double now = Time::time;
    // Drop expired points from the tail (they are oldest first).
    size_t expired = 0;
    while (expired < points_.size() && now - points_[expired].born >= time) ++expired;
    if (expired > 0) points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(expired));

    if (!emitting) return;
    Vector3 here = transform().position();
    // Closer points than that add nothing visible; the drawer joins the last one to the object.
    if (!points_.empty() && glm::distance(points_.back().position, here) < minVertexDistance) return;
    points_.push_back({here, now});
}

}  // namespace sh

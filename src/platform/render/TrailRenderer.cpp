#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace sh {

namespace {
// Point lists of trails that are gone, kept for the next ones: a ball's trail comes and goes with
// every kick, and its list would otherwise be bought anew each time.
constexpr size_t kSpareLists = 32;
std::vector<std::vector<TrailRenderer::Point>>& SpareLists() {
    static std::vector<std::vector<TrailRenderer::Point>> spare = [] {
        std::vector<std::vector<TrailRenderer::Point>> v;
        v.reserve(kSpareLists);
        return v;
    }();
    return spare;
}
}  // namespace

TrailRenderer::~TrailRenderer() {
    auto& spare = SpareLists();
    if (points_.capacity() == 0 || spare.size() >= kSpareLists) return;
    points_.clear();
    spare.push_back(std::move(points_));
}

void TrailRenderer::OnEnable() {
    // Room for a second of points at 60 frames; a longer trail grows once and keeps its capacity.
    if (points_.capacity() >= 64) return;
    auto& spare = SpareLists();
    if (points_.empty() && !spare.empty()) {
        points_.swap(spare.back());
        spare.pop_back();
        if (points_.capacity() >= 64) return;
    }
    points_.reserve(64);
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

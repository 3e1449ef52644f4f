#pragma once
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Gradient.h"
#include "platform/render/Renderer.h"

namespace sh {

// A ribbon behind a moving object: points recorded from the transform's world position after each
// frame's updates, each living `time` seconds of scaled time. The ribbon is `startWidth` wide at the
// object (the newest point) and `endWidth` at its tail, coloured along `colorGradient` (0 = newest).
class TrailRenderer : public Renderer {
  public:
    struct Point {
        Vector3 position;
        double born;  // Time::time when recorded
    };

    float time = 5.0f;
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    float minVertexDistance = 0.1f;
    bool emitting = true;
    Gradient colorGradient;

    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int i) const { return points_[static_cast<size_t>(i)].position; }
    const std::vector<Point>& points() const { return points_; }
    void Clear() { points_.clear(); }
    // Where along the trail a point is, 0 at the object and 1 at the tail's end of life.
    float AgeFraction(int i) const;
    float WidthAt(float fraction) const { return Mathf::LerpUnclamped(startWidth, endWidth, fraction); }

    TrailRenderer() = default;
    TrailRenderer(const TrailRenderer&) = delete;
    TrailRenderer& operator=(const TrailRenderer&) = delete;
    ~TrailRenderer() override;

    void OnEnable() override;
    void LateUpdate() override;

  private:
    std::vector<Point> points_;  // oldest first
};

}  // namespace sh

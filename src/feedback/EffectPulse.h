#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

#include <array>
#include <cstddef>
#include <vector>

#include "platform/engine/Object.h"

namespace sh {

class MeshRenderer;

// A flash that grows from `startScale` to `endScale` while its colour fades out over `life` seconds of
// game time (after `delay`), then removes its object. Drives every mesh renderer under its object.
class EffectPulse : public Component {
  public:
    float life = 0.5f;
    float delay = 0.0f;
    float startScale = 0.3f;
    float endScale = 1.0f;
    float startAlpha = 1.0f;

    void OnEnable() override;
    void Update() override;

    // 0 before the pulse starts, 1 at its end.
    float progress() const;

  private:
    void Apply(float t);

    template <class Fn>
    void ForEachRenderer(Fn&& fn) const;

    float elapsed_ = 0.0f;
    // Gathered at each enable, faded every frame. An effect has one or two renderers: they sit inline
    // so a flash made in a round costs no heap.
    static constexpr size_t kInline = 4;
    std::array<Handle<MeshRenderer>, kInline> few_{};
    size_t fewCount_ = 0;
    std::vector<Handle<MeshRenderer>> more_;
};

}  // namespace sh

#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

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

    float elapsed_ = 0.0f;
    std::vector<Handle<MeshRenderer>> renderers_;  // gathered once, faded every frame
};

}  // namespace sh

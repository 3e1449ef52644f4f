#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sh {

class Renderer;

// The mark left where a ball went into the goal: fades in, fades out, and goes.
class HintPoint : public Component {
  public:
    static constexpr float kFadeIn = 0.2f;
    static constexpr float kFadeOutDelay = 0.2f;
    static constexpr float kFadeOut = 1.0f;
    static constexpr float kLifetime = 2.0f;

    void Start() override;
    void Update() override;

    // The alpha factor `seconds` after the mark appeared.
    static float AlphaAt(float seconds);

  private:
    void ApplyAlpha(float factor);

    std::vector<Renderer*> renderers_;  // own children, alive as long as this object
    std::vector<float> baseAlpha_;
    float age_ = 0.0f;
};

}  // namespace sh

#pragma once
#include <cstddef>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace sh {

class GameObject;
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
    struct Faded {
        Handle<Renderer> renderer;
        float baseAlpha;
    };
    void Collect(const GameObject& go);
    void ApplyAlpha(float factor);

    // A mark has one or two renderers: they live here, so a goal's mark needs no heap for them.
    static constexpr size_t kInline = 2;
    Faded few_[kInline];
    size_t fewCount_ = 0;
    std::vector<Faded> more_;
    float age_ = 0.0f;
};

}  // namespace sh

#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace sh {

class Renderer;

// Fades the shadow as the gloves rise: darkest when they are lowest.
class GloveShadow : public Component {
  public:
    float Ymin = 0.3f;
    float Ymax = 2.35f;

    void Start() override;
    void Update() override;

  private:
    Handle<GameObject> gloves_;
    Handle<Renderer> renderer_;
    // The shade last given to the material: nothing else tints the shadow, so an unchanged shade
    // (gloves at the same height) needs no new colour.
    float alpha_ = -1.0f;
};

}  // namespace sh

#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"

namespace sh {

// A burst where a ball strikes the gloves, and the glove-hit sound.
class GlovesHit : public Component {
  public:
    PrefabRef hitEffect;

    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace sh

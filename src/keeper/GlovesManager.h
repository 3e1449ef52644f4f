#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"

namespace sh {

// Dresses the gloves in the model the player chose, once per scene load.
class GlovesManager : public Component {
  public:
    std::vector<PrefabRef> gloves;  // one per Gloves value, in order
    Handle<GameObject> gloveParent;

    void Awake() override;
};

}  // namespace sh

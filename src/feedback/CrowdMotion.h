#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

class GameObject;

// The crowd in the stands, a few merged meshes, each bobbing on its own beat: a stadium that is
// alive for the cost of a few transforms a frame. Real time, so it keeps moving behind the menus.
class CrowdMotion : public Component {
  public:
    struct Section {
        Handle<GameObject> part;
        float baseY = 0.0f;
        float phase = 0.0f;
        float speed = 1.0f;
        float seatedUntil = -1.0f;  // the clock at the start of its next hop, while it rests
    };
    std::vector<Section> sections;
    float height = 0.12f;  // metres of a hop

    void Update() override;

    float clock() const { return clock_; }

  private:
    float clock_ = 0.0f;
};

}  // namespace sh

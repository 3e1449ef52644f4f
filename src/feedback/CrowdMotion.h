#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

class GameObject;

// The crowd in the stands, a few merged meshes, each bobbing on its own beat: a stadium that is
// alive for the cost of a few transforms a frame. Real time, so it keeps moving behind the menus.
// A hop is a pixel or two on screen, and each section spans its whole stand: moved by a fraction of
// a pixel every frame, it would have the window draw every stand again on every frame for a motion
// nobody sees. So a hop rises in a few steps, on a beat slower than the frames.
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
    int steps = 3;         // heights a hop goes through above the seat
    float rate = 15.0f;    // times a second the sections move, at most

    void Update() override;

    float clock() const { return clock_; }

  private:
    float clock_ = 0.0f;
    float lastBeat_ = -1.0f;
};

}  // namespace sh

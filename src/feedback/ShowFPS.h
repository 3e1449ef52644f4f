#pragma once
#include "platform/engine/Component.h"

namespace sh {

// The developer's frame-rate readout in the top-right corner, refreshed every `refreshRate` seconds.
class ShowFPS : public Component {
  public:
    float refreshRate = 0.5f;

    void LateUpdate() override;
    void OnGUI() override;

    int shown() const { return fps; }

  private:
    int fps = 0;
    int frameCount = 0;
    float timeCount = 0.0f;
};

}  // namespace sh

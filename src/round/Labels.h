#pragma once
// Markers on the Ready and Go banner templates that drive the start of play, and on the lives label.
#include "platform/engine/Component.h"

namespace sh {

class LabelReady : public Component {
  public:
    void OnEnable() override;
    void OnDestroy() override;
};

class LabelGo : public Component {
  public:
    void OnDestroy() override;
};

class LabelLife : public Component {};

}  // namespace sh

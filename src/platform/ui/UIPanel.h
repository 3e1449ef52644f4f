#pragma once
#include "platform/engine/Component.h"

namespace sh {

// Groups widgets: its alpha multiplies into every widget on its object and below.
class UIPanel : public Component {
  public:
    float alpha = 1.0f;
    int depth = 0;
};

}  // namespace sh

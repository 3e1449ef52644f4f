#pragma once
#include "platform/engine/Component.h"

namespace sh {

// A second way out, for a scene control.
class QuitTester : public Component {
  public:
    void DoQuit();
};

}  // namespace sh

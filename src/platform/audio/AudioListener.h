#pragma once
#include "platform/engine/Component.h"

namespace sh {

// The ear of the scene. Only its master volume matters: every source is heard at
// source volume × AudioListener::volume, so muting the game is one assignment.
class AudioListener : public Component {
  public:
    static inline float volume = 1.0f;  // 0..1
};

}  // namespace sh

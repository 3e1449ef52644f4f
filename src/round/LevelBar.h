#pragma once
// Marks the level bar object, which the round hides in the Arcade mode.
#include "platform/engine/Component.h"

namespace sh {

class LevelBar : public Component {};

}  // namespace sh

#pragma once
#include "round/GameTypes.h"

namespace sh {

// Starts a round as the player would: through the mode's button of the main menu.
void PressModeButton(GameMode mode);

}  // namespace sh

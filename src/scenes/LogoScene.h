#pragma once
#include "platform/engine/World.h"

namespace sh {

// The first scene (registered as "Logo"): the logo card for as long as the logo sound plays, then
// the Game scene. It also reports the start and starts analytics.
void BuildLogoScene(World& world);

}  // namespace sh

#pragma once
#include "platform/engine/World.h"

namespace sh {

// The first scene (registered as "Logo"): the logo card for as long as the logo sound plays, then
// the Game scene. It also reports the start and starts analytics.
void BuildLogoScene(World& world);

// What the logo scene sets up for the whole run, whatever comes after it: analytics and the start
// event, the cleared advert flags, the frame-rate cap, the saved language.
void BuildStartupObjects(World& world);

// Opens the game with the logo, or without it (a developer's --autostart): then the start-up
// objects are made at once and the Game scene loads at the end of this frame.
void OpenFirstScene(World& world, bool withLogo);

}  // namespace sh

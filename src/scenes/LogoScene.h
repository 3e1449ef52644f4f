#pragma once
#include "platform/engine/World.h"

namespace sh {

// The first scene (registered as "Logo"): the logo card for as long as the logo sound plays, then
// the Game scene. It also reports the start and starts analytics.
void BuildLogoScene(World& world);

// What the logo scene sets up for the whole run, whatever comes after it: analytics and the start
// event, the cleared advert flags, the frame-rate cap, the saved language.
void BuildStartupObjects(World& world);

// Where the first frame must show as soon as it can (a web page): the logo scene makes its start-up
// objects once its first frame is drawn, instead of with the card. They open the saved data, which the card does
// not need; the first frame speaks whatever language was applied before (the caller's best guess),
// and the saved one from the next frame on. Cleared with the other statics.
void SetStartupObjectsAfterFirstFrame(bool later);

// Opens the game with the logo, or without it (a developer's --autostart): then the start-up
// objects are made at once and the Game scene loads at the end of this frame.
void OpenFirstScene(World& world, bool withLogo);

}  // namespace sh

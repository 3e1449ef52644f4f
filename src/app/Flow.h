#pragma once
#include "platform/engine/App.h"
#include "round/GameTypes.h"

namespace sh {

// Starts a round as the player would: waits for the main menu to settle, then clicks the mode's
// button through the mouse. Returns false when the scene has no such button.
bool PressModeButton(App& app, GameMode mode);

}  // namespace sh

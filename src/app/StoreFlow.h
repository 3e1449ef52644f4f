#pragma once
#include "platform/engine/App.h"

namespace sh {

// Opens the store as the player would: waits for the main menu to settle, then clicks its Store
// button through the mouse. Returns false when the scene has no such button.
bool PressStoreButton(App& app);

}  // namespace sh

#pragma once
#include <string>

#include "platform/engine/App.h"
#include "platform/engine/World.h"
#include "round/GameTypes.h"

namespace sh {

// Starts a round as the player would: waits for the main menu to settle, then clicks the mode's
// button through the mouse. Returns false when the scene has no such button.
bool PressModeButton(App& app, GameMode mode);

// The first active object of the current scene with a `Button` component, or null.
template <class Button>
GameObject* FindActiveButton() {
    for (const auto& go : World::Current().objects()) {
        if (go->activeInHierarchy() && go->GetComponent<Button>()) return go.get();
    }
    return nullptr;
}

// Clicks `button` through the mouse where its panel shows it once it has flown in. False, with a
// log line naming `what`, when there is no button to click.
bool ClickThroughTheMouse(App& app, GameObject* button, const std::string& what);

}  // namespace sh

/*
 * Finds the first active object with a BtnStore, converts its position to screen coordinates and
 * plays a mouse click there, frame by frame.
 */
#include "app/StoreFlow.h"

#include "menus/FlowButtons.h"
#include "menus/UIElementControl.h"
#include "platform/engine/Debug.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UIRoot.h"

namespace sh {

bool PressStoreButton(App& app) {
    app.RunSeconds(0.8);  // the main menu flies in
    GameObject* button = nullptr;
    for (const auto& go : World::Current().objects()) {
        if (go->activeInHierarchy() && go->GetComponent<BtnStore>()) {
            button = go.get();
            break;
        }
    }
    UIRoot* root = button ? UIRoot::For(*button) : nullptr;
    if (!root) {
        Debug::LogError("No Store button to press in this scene");
        return false;
    }
    const auto* element = button->GetComponent<UIElementControl>();
    // For a UIElementControl the click goes to originalPos, not to the transform's current
    // position.
    const Vector2 at = root->WorldToScreen(element ? element->originalPos() : button->transform().position());
    Input::MoveMouse(at.x, at.y);
    Input::SetMouseButton(0, true);
    // Press and release each get a frame; without this one, no frame would run with the button
    // down.
    app.Frame();
    Input::SetMouseButton(0, false);
    app.Frame();
    return true;
}

}  // namespace sh

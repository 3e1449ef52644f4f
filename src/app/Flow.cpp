/*
 * Drives the game's own buttons with synthetic mouse input. A mode is first resolved to a live
 * scene object, whose world position is then turned into screen coordinates for a click spread
 * over two frames.
 */
#include "app/Flow.h"

#include "menus/FlowButtons.h"
#include "menus/UIElementControl.h"
#include "platform/engine/Debug.h"
#include "platform/input/Input.h"
#include "platform/ui/UIRoot.h"

namespace sh {

bool PressModeButton(App& app, GameMode mode) {
    app.RunSeconds(0.8);  // the main menu flies in
    GameObject* button =
        mode == GameMode::Arcade ? FindActiveButton<BtnArcade>() : FindActiveButton<BtnEndless>();
    return ClickThroughTheMouse(app, button, "mode button");
}

bool ClickThroughTheMouse(App& app, GameObject* button, const std::string& what) {
    UIRoot* root = button ? UIRoot::For(*button) : nullptr;
    if (!root) {
        Debug::LogError("No " + what + " to press in this scene");
        return false;
    }
    const auto* element = button->GetComponent<UIElementControl>();
    // The resting position is used when the button has one, since its transform may still be
    // moving.
    const Vector2 at = root->WorldToScreen(element ? element->originalPos() : button->transform().position());
    Input::MoveMouse(at.x, at.y);
    Input::SetMouseButton(0, true);
    // Press and release each get their own frame; set together, the button would already be up
    // when the frame ran.
    app.Frame();
    Input::SetMouseButton(0, false);
    app.Frame();
    return true;
}

}  // namespace sh

#pragma once
// The real Game scene with its menus, and a player who clicks through the UI camera and presses keys.
#include <string>
#include <vector>

#include "TestApp.h"
#include "menus/MenuManager.h"
#include "menus/PanelControl.h"
#include "menus/UIElementControl.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UIRoot.h"
#include "scenes/MenuScene.h"

namespace sh::test {

class MenuSceneTest : public AppTest {
  protected:
    void LoadGame() {
        SceneManager::LoadScene("Game");
        Frame();
        EnsureMenus();
        Seconds(1.0);  // the main menu flies in
    }

    // Until the Game scene calls BuildMenus itself, add the menus the way it will.
    void EnsureMenus() {
        if (GameObject::Find("Menus")) return;
        GameSceneRefs refs;
        refs.uiRoot = GameObject::Find("UI Root");
        refs.lifeLabel = GameObject::Find("Lives");
        refs.levelBar = GameObject::Find("LevelBar");
        BuildMenus(world(), refs);
    }

    GameObject* menus() const { return GameObject::Find("Menus"); }
    // A child of a panel (or of a top-level dialog under the UI root) by name, active or not.
    GameObject* Control(const std::string& panel, const std::string& child) const {
        Transform* p = menus()->transform().Find(panel);
        if (!p) p = GameObject::Find("UI Root")->transform().Find(panel);
        if (!p) return nullptr;
        Transform* c = p->Find(child);
        return c ? &c->gameObject() : nullptr;
    }
    PanelControl* Panel(const std::string& name) const {
        Transform* p = menus()->transform().Find(name);
        return p ? p->gameObject().GetComponent<PanelControl>() : nullptr;
    }
    std::vector<std::string> ShownPanels() const {
        std::vector<std::string> out;
        for (Transform* t : menus()->transform().children()) {
            if (auto* p = t->gameObject().GetComponent<PanelControl>(); p && p->Showed())
                out.push_back(t->gameObject().name);
        }
        return out;
    }

    // Press and release the left button over a screen point, one frame each.
    void ClickAt(Vector2 pixels) {
        Input::MoveMouse(pixels.x, pixels.y);
        Input::SetMouseButton(0, true);
        Frame();
        Input::SetMouseButton(0, false);
        Frame();
    }
    // Where the control is seen when its panel is shown (flying elements may be out of view now).
    Vector2 ScreenPos(const GameObject& go) const {
        const auto* e = go.GetComponent<UIElementControl>();
        return UIRoot::For(go)->WorldToScreen(e ? e->originalPos() : go.transform().position());
    }
    // A player who waits for the menus to settle, then taps.
    void Click(const std::string& panel, const std::string& child) {
        Seconds(0.8);
        ClickNow(panel, child);
    }
    // An impatient one: taps at once, even while panels fly.
    void ClickNow(const std::string& panel, const std::string& child) {
        GameObject* go = Control(panel, child);
        ASSERT_NE(go, nullptr) << panel << "/" << child;
        ClickAt(ScreenPos(*go));
    }
    void PressBack() {
        Input::SetKey(KeyCode::Escape, true);
        Frame();
        Input::SetKey(KeyCode::Escape, false);
        Frame();
    }
    void Frame() { app().Frame(); }
};

}  // namespace sh::test

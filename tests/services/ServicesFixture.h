/*
 * Lets the service tests reach controls by path under the UI root and click them where they appear
 * on screen. Under does the lookup for the rating, visibility and click helpers, starting from the
 * object named "UI Root", so the Game scene must be loaded before they are called. EditionGuard
 * works apart from the scene and changes a static value for the length of a scope.
 */
#pragma once
// The real Game scene with the services in it, and a player who clicks them.
#include <string>

#include "ads/AD.h"
#include "menus/MenuSceneFixture.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UISprite.h"
#include "round/GameManager.h"
#include "services/RatingPanel.h"

namespace sh::test {

// Restores the edition a test changed.
class EditionGuard {
  public:
    // The old edition is saved in the initialiser, before the body overwrites it. Nested guards
    // unwind in reverse order and so end at the first value.
    explicit EditionGuard(Version v) : saved_(AD::adVersion) { AD::adVersion = v; }
    ~EditionGuard() { AD::adVersion = saved_; }
    // A copy would restore the edition a second time, at the end of its own life.
    EditionGuard(const EditionGuard&) = delete;
    EditionGuard& operator=(const EditionGuard&) = delete;

  private:
    Version saved_;
};

class ServicesTest : public MenuSceneTest {
  protected:
    GameObject* UIRootObject() const { return GameObject::Find("UI Root"); }
    // Goes down one name at a time and gives null as soon as a name isn't found. For
    // "RatingDialog/Panel" the slash is at 12, so the first step finds "RatingDialog" and start
    // becomes 13; the second finds no slash, takes "Panel" and ends the loop.
    GameObject* Under(const std::string& path) const {
        Transform* t = &UIRootObject()->transform();
        size_t start = 0;
        while (t && start <= path.size()) {
            const size_t slash = path.find('/', start);
            t = t->Find(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return t ? &t->gameObject() : nullptr;
    }
    RatingPanel* Rating() const {
        GameObject* d = Under("RatingDialog");
        return d ? d->GetComponent<RatingPanel>() : nullptr;
    }
    // The panel is a child of the object holding the RatingPanel component, so it can be hidden
    // while Rating() still finds the component.
    bool DialogShown() const {
        GameObject* p = Under("RatingDialog/Panel");
        return p && p->activeInHierarchy();
    }
    UICamera* Camera() const { return UIRootObject()->GetComponent<UICamera>(); }
    // A real click at the centre of a control under the UI root.
    void ClickControl(const std::string& path) {
        GameObject* go = Under(path);
        ASSERT_NE(go, nullptr) << path;
        ClickAt(UIRoot::For(*go)->WorldToScreen(go->transform().position()));
    }
    // Any rating dialog must be gone first, or the click on More won't reach the menu.
    void OpenServicesPanel() {
        Click("MainMenu", "More");
        Frame();
        ASSERT_TRUE(Under("ServicesPanel")->activeInHierarchy());
    }
};

}  // namespace sh::test

/*
 * Drives the store scene for the tests that derive from it or alias it. OpenStore saves the
 * balance, loads the scene and runs frames until the entries are ready; saved values a test needs
 * must be set before that. Click and Tap find an object by name, turn its position into screen
 * pixels and send mouse input through the running app, while the other helpers read back labels,
 * visibility, sounds, analytics and messages. Objects are looked up anew on each call, so no
 * pointer is kept here when a scene is replaced.
 */
#pragma once
// The real Store scene, and a player who taps its entries and buttons through the UI camera.
#include <string>
#include <vector>

#include "TestApp.h"
#include "feedback/Display.h"
#include "feedback/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIRoot.h"
#include "round/DataManager.h"
#include "scenes/StoreWidgets.h"
#include "store/GameProduct.h"
#include "store/StoreManager.h"

namespace sh::test {

class StoreTest : public AppTest {
  protected:
    // Saved values first, then the scene, as a player who edited nothing in between.
    void OpenStore(int coins = 0) {
        PlayerPrefs::SetInt("Coins", coins);
        SceneManager::LoadScene("Store");
        Frames(3);
    }

    // Any object of the scene by name, active or not.
    GameObject* Object(const std::string& name) const {
        // Walks the whole object list so that inactive objects, such as entries of a hidden tab,
        // are found too. Objects being destroyed are passed over, and the first match wins.
        for (const auto& go : World::Current().objects())
            if (go->name == name && !go->isDestroying()) return go.get();
        return nullptr;
    }
    // The name must belong to an entry with a GameProduct: the result is a reference and cannot
    // stand for a missing one.
    GameProduct& Product(const std::string& name) const {
        GameObject* go = Object(name);
        EXPECT_NE(go, nullptr) << name;
        return *go->GetComponent<GameProduct>();
    }
    StoreScrollView& Scroll() const { return *Object("Lists")->GetComponent<StoreScrollView>(); }

    Vector2 ScreenPos(const GameObject& go) const {
        return UIRoot::For(go)->WorldToScreen(go.transform().position());
    }
    // Move, press and release each get a frame of their own, so the UI sees the pointer arrive
    // before the button goes down and sees down and up as separate changes.
    void ClickAt(Vector2 pixels) {
        Input::MoveMouse(pixels.x, pixels.y);
        Frames(1);
        Input::SetMouseButton(0, true);
        Frames(1);
        Input::SetMouseButton(0, false);
        Frames(1);
    }
    void Click(const std::string& name) {
        GameObject* go = Object(name);
        ASSERT_NE(go, nullptr) << name;
        // A click on a hidden object would land on whatever lies at that spot, so it is refused
        // here with the name in the failure.
        ASSERT_TRUE(go->activeInHierarchy()) << name;
        ClickAt(ScreenPos(*go));
    }
    // Scrolls the list until the entry is in the middle of the view, then taps it.
    void Tap(const std::string& entry) {
        GameObject* go = Object(entry);
        ASSERT_NE(go, nullptr) << entry;
        StoreScrollView& scroll = Scroll();
        // World positions are divided by the root's scale to get the units in which the scroll
        // view measures its area and offset.
        const float y = go->transform().position().y / UIRoot::For(*go)->worldScale();
        const float viewMid = scroll.view.y + scroll.view.height * 0.5f;
        // Raising the offset moves the entries up by the same amount. With the middle of the view
        // at 0 and an entry at -300, the offset grows by 300 and the entry ends at 0.
        scroll.ScrollTo(scroll.offset() + (viewMid - y));
        // The screen position is read only after this frame, once the list stands at its new
        // offset.
        Frames(1);
        ClickAt(ScreenPos(*go));
    }

    std::string TextOf(const std::string& name) const {
        GameObject* go = Object(name);
        // Placeholder texts instead of a failure keep a missing object, a missing label and a
        // label with empty text apart in the test's output.
        if (!go) return "<none>";
        auto* l = go->GetComponent<UILabel>();
        return l ? l->text : "<no label>";
    }
    // The label of a child of an entry ("Price", "Owned"), and whether it is shown.
    UILabel* EntryLabel(const std::string& entry, const std::string& child) const {
        GameObject* go = Object(entry);
        Transform* c = go ? go->transform().Find(child) : nullptr;
        return c ? c->gameObject().GetComponent<UILabel>() : nullptr;
    }
    bool EntryShows(const std::string& entry, const std::string& child) const {
        GameObject* go = Object(entry);
        Transform* c = go ? go->transform().Find(child) : nullptr;
        // The child counts as shown only if its parents are active as well, so a tag on a hidden
        // tab reads as not shown.
        return c && c->gameObject().activeInHierarchy();
    }
    bool Shown(const std::string& name) const {
        GameObject* go = Object(name);
        return go && go->activeInHierarchy();
    }
    // A sound that does not exist, as before the store has loaded, counts as not playing.
    static bool Playing(const Handle<AudioSource>& sound) { return sound && sound->isPlaying(); }
    static void StopSounds() {
        for (auto* s : {&SoundManager::BuySuccessfulSound, &SoundManager::NotEnoughCoinsSound})
            if (*s) (*s)->Stop();
    }
    static int ResourceEvents() {
        int n = 0;
        // The comparison adds 1 for a resource event and 0 for other kinds, so design events do
        // not affect the count.
        for (const AnalyticsEvent& e : Analytics::events()) n += e.kind == AnalyticsEvent::Kind::Resource;
        return n;
    }
    // Floating messages on screen now.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        GameObject* parent = Object("LabelParent");
        if (!parent) return out;
        for (Transform* t : parent->transform().children()) {
            // A message on its way out can still be a child of the parent and would be counted as
            // on screen.
            if (t->gameObject().isDestroying()) continue;
            if (auto* l = t->gameObject().GetComponentInChildren<UILabel>()) out.push_back(l->text);
        }
        return out;
    }
};

}  // namespace sh::test

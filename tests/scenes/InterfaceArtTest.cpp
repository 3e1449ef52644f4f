// The interface's drawn art: buttons that sink when pressed, the sound icon, the logo screen.
#include <cmath>
#include <functional>
#include <string>

#include "feedback/ButtonPress.h"
#include "feedback/LoadingBar.h"
#include "menus/GameSettings.h"
#include "menus/MenuSceneFixture.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Texture.h"
#include "platform/ui/UIBoxCollider.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UIProgressBar.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UISpriteAtlas.h"
#include "scenes/ButtonArt.h"
#include "scenes/Icons.h"

namespace sh {
namespace {

class InterfaceArtTest : public test::MenuSceneTest {
  protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        LoadGame();
    }
    static float Drop(const GameObject& button, const char* layer) {
        return button.transform().Find(layer)->localPosition().y;
    }
};

TEST_F(InterfaceArtTest, ButtonsStandOnALipAndSinkOntoItWhilePressed) {
    for (const char* name : {"Arcade", "Store", "Settings"}) {
        SCOPED_TRACE(name);
        GameObject& button = *Control("MainMenu", name);
        const int face = button.GetComponent<UISprite>()->depth;
        for (const char* layer : {"Lip", "Shadow"}) {
            EXPECT_LT(button.transform().Find(layer)->gameObject().GetComponent<UISprite>()->depth, face);
        }
        const float lip = Drop(button, "Lip"), shadow = Drop(button, "Shadow");
        EXPECT_LT(lip, 0.0f);
        EXPECT_LT(shadow, lip);
        const Vector2 at = ScreenPos(button);
        Input::MoveMouse(at.x, at.y);
        Input::SetMouseButton(0, true);
        Frame();
        ASSERT_EQ(button.GetComponent<UIButton>()->state(), UIButton::State::Pressed);
        Frame();
        EXPECT_GT(Drop(button, "Lip"), lip);
        EXPECT_GT(Drop(button, "Shadow"), shadow);
        Input::MoveMouse(5, 5);  // slide off before letting go, so nothing is clicked
        Frame();
        Input::SetMouseButton(0, false);
        Frame();
        EXPECT_FLOAT_EQ(Drop(button, "Lip"), lip);
        EXPECT_FLOAT_EQ(Drop(button, "Shadow"), shadow);
    }
}

// The lip and the shadow follow the button's state in the very frame it changes, whatever else
// happens to the buttons around it: a press switched off stops following and picks up again when
// switched back on, and the other buttons keep following meanwhile.
TEST_F(InterfaceArtTest, TheLipFollowsThePressTheFrameItChanges) {
    GameObject& arcade = *Control("MainMenu", "Arcade");
    GameObject& store = *Control("MainMenu", "Store");
    ButtonPress& arcadePress = *arcade.GetComponent<ButtonPress>();
    auto down = [](GameObject& b) { return b.GetComponent<UIButton>()->state() == UIButton::State::Pressed; };
    auto looks = [](GameObject& b, bool pressed) {
        const ButtonPress& p = *b.GetComponent<ButtonPress>();
        return Drop(b, "Lip") == -(pressed ? p.pressedLipDrop : p.lipDrop) &&
               Drop(b, "Shadow") == -(pressed ? p.pressedShadowDrop : p.shadowDrop);
    };
    auto hold = [&](GameObject& b) {
        const Vector2 at = ScreenPos(b);
        Input::MoveMouse(at.x, at.y);
        Input::SetMouseButton(0, true);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        bool arcadeDown, storeDown, arcadeLooksDown;
    };
    const Step steps[] = {
        {"press Arcade", [&] { hold(arcade); }, true, false, true},
        {"hold it", [] {}, true, false, true},
        {"slide off", [] { Input::MoveMouse(5, 5); }, false, false, false},
        {"let go", [] { Input::SetMouseButton(0, false); }, false, false, false},
        {"switch Arcade's press off and press it",
         [&] {
             arcadePress.SetEnabled(false);
             hold(arcade);
         },
         true, false, false},
        {"switch it back on", [&] { arcadePress.SetEnabled(true); }, true, false, true},
        {"slide off again", [] { Input::MoveMouse(5, 5); }, false, false, false},
        {"let go again", [] { Input::SetMouseButton(0, false); }, false, false, false},
        {"switch Arcade's press off and press Store",
         [&] {
             arcadePress.SetEnabled(false);
             hold(store);
         },
         false, true, false},
        {"slide off Store", [] { Input::MoveMouse(5, 5); }, false, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        Frame();
        ASSERT_EQ(down(arcade), step.arcadeDown);
        ASSERT_EQ(down(store), step.storeDown);
        EXPECT_TRUE(looks(arcade, step.arcadeLooksDown));
        EXPECT_EQ(arcadePress.pressedLook(), step.arcadeLooksDown);
        EXPECT_TRUE(looks(store, step.storeDown));
    }
    Input::SetMouseButton(0, false);
}

// A button whose update comes before the UI camera's turns Pressed a frame after the press, the
// very frame the release lets go of it: a press that short still shows its sunk lip in that frame.
class ButtonBeforeCameraTest : public test::AppTest {};

TEST_F(ButtonBeforeCameraTest, AShortPressOrAStaleOneStillShowsItsSunkLip) {
    GameObject& root = world().CreateObject("UI Root");
    root.AddComponent<UIRoot>();
    GameObject& button = world().CreateObject("Button", &root.transform());
    auto& face = button.AddComponent<UISprite>();
    face.width = 200.0f;
    face.height = 100.0f;
    face.depth = 5;
    button.AddComponent<UIBoxCollider>();
    const UIButton& state = button.AddComponent<UIButton>();
    DressButton(world(), button, {200.0f, 100.0f}, Color(0.2f, 0.4f, 0.8f, 1.0f), 5);
    world().CreateObject("Camera").AddComponent<UICamera>();  // updates after the button
    const ButtonPress& press = *button.GetComponent<ButtonPress>();
    auto lip = [&] { return button.transform().Find("Lip")->localPosition().y; };
    Input::MoveMouse(Screen::width / 2.0f, Screen::height / 2.0f);
    Frames(2);
    struct Step {
        bool held;
        UIButton::State state;
    };
    for (const Step& step : {Step{true, UIButton::State::Hover}, Step{false, UIButton::State::Pressed},
                             Step{false, UIButton::State::Hover}}) {
        Input::SetMouseButton(0, step.held);
        Frames(1);
        ASSERT_EQ(state.state(), step.state);
        const bool down = step.state == UIButton::State::Pressed;
        EXPECT_EQ(press.pressedLook(), down);
        EXPECT_EQ(lip(), -(down ? press.pressedLipDrop : press.lipDrop));
    }

    // Switched back on, a press shows its button's state of the moment, even one left Pressed by a
    // button that stopped updating while no press is held any more.
    ButtonPress& sink = *button.GetComponent<ButtonPress>();
    sink.SetEnabled(false);
    Input::SetMouseButton(0, true);
    Frames(2);
    ASSERT_EQ(state.state(), UIButton::State::Pressed);
    button.GetComponent<UIButton>()->SetEnabled(false);
    Input::SetMouseButton(0, false);
    Frames(3);
    ASSERT_EQ(UICamera::pressedObject.get(), nullptr);
    EXPECT_FALSE(press.pressedLook());
    sink.SetEnabled(true);
    Frames(1);
    EXPECT_TRUE(press.pressedLook());
    EXPECT_EQ(lip(), -press.pressedLipDrop);
}

// Whichever builder made a button, it wears the game's one look. The store's two tabs are left out:
// they show which tab is open instead.
TEST_F(InterfaceArtTest, EveryMenuButtonWearsTheSameLook) {
    auto undressed = [] {
        std::string names;
        for (const auto& go : World::Current().objects()) {
            if (!go->GetComponent<UIButton>() || go->GetComponent<ButtonPress>()) continue;
            if (go->transform().Find("Caption") == nullptr) continue;  // pictures and cards, not buttons
            if (go->name == "ItemSoccer" || go->name == "ItemGloves") continue;
            names += go->name + " ";
        }
        return names;
    };
    EXPECT_EQ(undressed(), "");
    SceneManager::LoadScene("Store");
    Frame();
    EXPECT_EQ(undressed(), "");
}

TEST_F(InterfaceArtTest, SpeakerIconShowsTheSoundState) {
    Click("MainMenu", "Settings");
    GameObject* sound = Control("Settings", "Sound");
    ASSERT_NE(sound, nullptr);
    Transform* iconAt = sound->transform().Find(std::string("Icon ") + icons::kSoundOn);
    ASSERT_NE(iconAt, nullptr);
    const UISprite* icon = iconAt->gameObject().GetComponent<UISprite>();
    for (bool on : {false, true, false}) {
        GameSettings::SetSoundOn(on);
        Frame();
        EXPECT_EQ(icon->spriteName, on ? icons::kSoundOn : icons::kSoundOff);
        const UISpriteAtlas::Entry* art = UISpriteAtlas::Find(icon->spriteName);
        ASSERT_NE(art, nullptr);
        ASSERT_NE(art->texture, nullptr);
    }
}

// Ink where the shape is and none in the corners, for every picture drawn in code.
TEST(IconArtTest, EveryIconHasItsShapeOnAClearGround) {
    struct Case {
        const char* what;
        TextureRef art;
        bool centreInked;
    };
    const Case cases[] = {
        {"emblem", icons::Emblem(128), true},
        {"heart", icons::Heart(64), true},
        {"pause", icons::Pause(64), false},
        {"gear", icons::Gear(64), false},  // its hole
        {"sound on", icons::Speaker(64, true), false},
        {"sound off", icons::Speaker(64, false), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Texture& t = *c.art;
        int inked = 0;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) inked += t.GetPixel(x, y).a > 0.5f ? 1 : 0;
        const int all = t.width * t.height;
        EXPECT_GT(inked, all / 10);
        EXPECT_LT(inked, all * 9 / 10);
        EXPECT_LT(t.GetPixel(0, 0).a, 0.05f);
        EXPECT_LT(t.GetPixel(t.width - 1, t.height - 1).a, 0.05f);
        EXPECT_EQ(t.GetPixel(t.width / 2, t.height / 2).a > 0.5f, c.centreInked);
    }
    // The two speakers differ: waves for on, a cross for off.
    const auto on = icons::Speaker(64, true), off = icons::Speaker(64, false);
    EXPECT_NE(on->pixels, off->pixels);
}

class LogoSceneTest : public test::AppTest {};

TEST_F(LogoSceneTest, LoadingBarFillsWithTheJingleThenTheGameLoads) {
    SceneManager::LoadScene("Logo");
    Frames(1);
    GameObject* bar = GameObject::Find("LoadingBar");
    ASSERT_NE(bar, nullptr);
    auto* progress = bar->GetComponent<UIProgressBar>();
    ASSERT_NE(progress, nullptr);
    const UISprite* emblem = GameObject::Find("Emblem")->GetComponent<UISprite>();
    ASSERT_NE(UISpriteAtlas::Find(emblem->spriteName), nullptr);
    EXPECT_NE(UISpriteAtlas::Find(emblem->spriteName)->texture, nullptr);
    float last = progress->value();
    EXPECT_LT(last, 0.1f);
    float highest = last;
    bool halfway = false;  // filled bit by bit, not all at once
    while (SceneManager::activeSceneName() == "Logo" && Time::realtimeSinceStartup < 10.0) {
        Frames(1);
        if (SceneManager::activeSceneName() != "Logo" || !bar) break;
        EXPECT_GE(progress->value() + 1e-6f, last);
        last = progress->value();
        highest = std::max(highest, last);
        halfway = halfway || (last > 0.3f && last < 0.7f);
    }
    EXPECT_TRUE(halfway);
    EXPECT_GT(highest, 0.9f);
    EXPECT_EQ(SceneManager::activeSceneName(), "Game");
}

// The rating dialog's star, pixel for pixel as testing each of its 4x4 samples against every edge.
TEST_F(InterfaceArtTest, TheRatingStarIsTheEvenOddStarSampledFourByFour) {
    const UISpriteAtlas::Entry* star = UISpriteAtlas::Find("Services/Star");
    ASSERT_TRUE(star && star->texture);
    constexpr int kSize = 96;
    constexpr float kPi = 3.14159265f;
    float px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        const float r = (i % 2 == 0) ? 0.48f : 0.2f;
        const float a = kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
        px[i] = 0.5f + r * std::cos(a);
        py[i] = 0.53f - r * std::sin(a);
    }
    auto inside = [&](float x, float y) {
        bool in = false;
        for (int i = 0, j = 9; i < 10; j = i++) {
            if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i])
                in = !in;
        }
        return in;
    };
    const auto want = Texture::Generate("star", kSize, kSize, [&](int x, int y) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx)
                hits += inside((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f) / kSize,
                               (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f) / kSize);
        return Color(1.0f, 1.0f, 1.0f, static_cast<float>(hits) / 16.0f);
    });
    ASSERT_EQ(star->texture->width, kSize);
    ASSERT_EQ(star->texture->height, kSize);
    EXPECT_TRUE(star->texture->pixels == want->pixels);
    // Soft edges: some pixels are partly covered.
    int partial = 0;
    for (size_t i = 3; i < want->pixels.size(); i += 4)
        partial += want->pixels[i] > 0 && want->pixels[i] < 255;
    EXPECT_GT(partial, 100);
}

}  // namespace
}  // namespace sh

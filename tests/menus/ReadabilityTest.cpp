// What a player must be able to read in the menus and the head-up display.
#include <cmath>
#include <string>

#include "MenuSceneFixture.h"
#include "feedback/Display.h"
#include "menus/GameSettings.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "round/DataManager.h"
#include "round/Labels.h"
#include "round/LevelManager.h"
#include "round/LevelUpSprite.h"

namespace sh {
namespace {

float Luminance(const Color& c) {
    auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
// Contrast of white text on the colour (1 none, 21 black on white).
float ContrastWithWhite(const Color& c) {
    return 1.05f / (Luminance(c) + 0.05f);
}

class ReadabilityTest : public test::MenuSceneTest {
  protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        LoadGame();
    }
    std::string Caption(const std::string& panel, const std::string& button) {
        return Control(panel, button)
            ->transform()
            .Find("Caption")
            ->gameObject()
            .GetComponent<UILabel>()
            ->text;
    }
};

TEST_F(ReadabilityTest, ButtonsKeepTheirWhiteCaptionReadableUnderThePointerAndWhenPressed) {
    for (const char* name : {"Arcade", "Endless", "Store", "FreeCoins", "Settings"}) {
        GameObject& button = *Control("MainMenu", name);
        const Vector2 at = ScreenPos(button);
        Input::MoveMouse(at.x, at.y);
        Frame();
        ASSERT_EQ(button.GetComponent<UIButton>()->state(), UIButton::State::Hover) << name;
        EXPECT_GE(ContrastWithWhite(button.GetComponent<UISprite>()->color), 3.0f) << name << " hovered";
        Input::SetMouseButton(0, true);
        Frame();
        ASSERT_EQ(button.GetComponent<UIButton>()->state(), UIButton::State::Pressed) << name;
        EXPECT_GE(ContrastWithWhite(button.GetComponent<UISprite>()->color), 3.0f) << name << " pressed";
        Input::MoveMouse(5, 5);  // slide off before letting go, so nothing is clicked
        Frame();
        Input::SetMouseButton(0, false);
        Frame();
        EXPECT_GE(ContrastWithWhite(button.GetComponent<UISprite>()->color), 3.0f) << name;
    }
}

TEST_F(ReadabilityTest, SettingsHideTheMenuBehindThem) {
    Click("MainMenu", "Settings");
    const UISprite* card = Control("Settings", "Card")->GetComponent<UISprite>();
    EXPECT_GE(card->finalAlpha(), 0.999f);
    // Drawn over everything of the menus under it.
    for (UIWidget* w : menus()->GetComponentsInChildren<UIWidget>()) EXPECT_LT(w->depth, card->depth);
}

TEST_F(ReadabilityTest, TheLanguageInForceIsMarkedAndTheSoundButtonReadsAsAState) {
    struct Case {
        GameSettings::Language language;
        const char* marked;
        const char* on;
        const char* off;
    };
    const Case cases[] = {{GameSettings::Language::English, "English", "Sound: On", "Sound: Off"},
                          {GameSettings::Language::Chinese, "Chinese", "声音：开", "声音：关"},
                          {GameSettings::Language::Korean, "Korean", "사운드: 켜짐", "사운드: 꺼짐"}};
    for (const Case& c : cases) {
        GameSettings::SetLanguage(c.language);
        GameSettings::SetSoundOn(true);
        Click("MainMenu", "Settings");
        Frame();
        for (const char* option : {"English", "Chinese", "Korean"}) {
            const Transform* mark = Control("Settings", option)->transform().Find("Current");
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(mark->gameObject().activeInHierarchy(), std::string(option) == c.marked)
                << option << " with " << c.marked << " in force";
        }
        EXPECT_EQ(Caption("Settings", "Sound"), c.on);
        Click("Settings", "Sound");
        EXPECT_EQ(Caption("Settings", "Sound"), c.off);
        Click("Settings", "Sound");
        EXPECT_EQ(Caption("Settings", "Sound"), c.on);
        Click("Settings", "Close");
    }
}

TEST_F(ReadabilityTest, TheLevelReadsInThePlayersLanguageOverTheLevelBar) {
    LevelManager::CurrentLevel = 3;
    GameSettings::SetLanguage(GameSettings::Language::Korean);
    Click("MainMenu", "Endless");
    Seconds(0.5);
    GameObject& bar = *GameObject::Find("LevelBar");
    const UILabel* level = bar.transform().Find("Level")->gameObject().GetComponent<UILabel>();
    EXPECT_EQ(level->text, "레벨 3");
    GameSettings::SetLanguage(GameSettings::Language::English);
    Frame();
    EXPECT_EQ(level->text, "LV 3");

    // Beside the bar, not under its fill, and drawn after every part of it.
    for (const char* part : {"Background", "Foreground"}) {
        const UISprite* s = bar.transform().Find(part)->gameObject().GetComponent<UISprite>();
        EXPECT_GT(level->depth, s->depth) << part;
        Vector3 l[4], b[4];
        level->WorldCorners(l);
        s->WorldCorners(b);
        EXPECT_LE(l[2].x, b[0].x) << "the level's box reaches into the " << part;
    }
}

// In Korean the level keeps its Korean prefix every frame while the bar fills and turns over to
// the next level (the turn falls after the frame's updates), follows a change of language the frame
// it is made, wherever in the frame, and a text changed by anything else is put right the next frame.
TEST_F(ReadabilityTest, TheLevelKeepsThePlayersLanguageEveryFrameOfTheBar) {
    GameSettings::SetLanguage(GameSettings::Language::Korean);
    Click("MainMenu", "Endless");
    Seconds(0.5);
    const UILabel* level =
        GameObject::Find("LevelBar")->transform().Find("Level")->gameObject().GetComponent<UILabel>();
    auto shown = [](const char* prefix) { return prefix + std::to_string(LevelManager::ShownLevel()); };
    const int from = LevelManager::CurrentLevel;
    DataManager::AddCoinAndEXP(LevelManager::GetExpForLevel(from) + 3);
    for (int i = 0; i < 60; ++i) {
        Frame();
        ASSERT_EQ(level->text, shown("레벨 ")) << "frame " << i;
    }
    EXPECT_EQ(LevelManager::ShownLevel(), from + 1);
    GameSettings::SetLanguage(GameSettings::Language::English);
    Frame();
    EXPECT_EQ(level->text, shown("LV "));
    // Made late in a frame, after every update: shown in that same frame.
    struct LateSwitch : Component {
        void LateUpdate() override {
            if (!done) GameSettings::SetLanguage(GameSettings::Language::Korean);
            done = true;
        }
        bool done = false;
    };
    world().CreateObject("Late switch").AddComponent<LateSwitch>();
    Frame();
    EXPECT_EQ(GameSettings::currentLanguage, GameSettings::Language::Korean);
    EXPECT_EQ(level->text, shown("레벨 "));
    GameObject::Find("LevelBar")->transform().Find("Level")->gameObject().GetComponent<UILabel>()->text = "x";
    Frame();
    EXPECT_EQ(level->text, shown("레벨 "));
}

// The menus' numbers, on the panel in view and on those waiting off-screen, show a new value the
// frame it changes; a number switched off shows the value of the moment it comes back on.
TEST_F(ReadabilityTest, TheMenusNumbersFollowTheirValuesTheFrameTheyChange) {
    struct Number {
        const char *panel, *line, *value;
        int* source;
    };
    const Number numbers[] = {
        {"MainMenu", "Info", "TotalCoins", &DataManager::totalCoins},
        {"MainMenu", "Info", "Level", &LevelManager::CurrentLevel},
        {"GameOverMenu", "Score", "Value", &DataManager::score},
        {"GameOverMenu", "Coins", "Value", &DataManager::collectedCoins},
    };
    auto label = [&](const Number& n) {
        return Control(n.panel, n.line)->transform().Find(n.value)->gameObject().GetComponent<UILabel>();
    };
    GameObject& level = label(numbers[1])->gameObject();
    for (int v : {5, 12, 12, 0, 1234567, 3}) {
        for (const Number& n : numbers) *n.source = v + static_cast<int>(&n - numbers);
        if (v == 0) level.SetActive(false);
        if (v == 1234567) level.SetActive(true);
        Frame();
        for (const Number& n : numbers) {
            const UILabel* l = label(n);
            if (!l->gameObject().activeInHierarchy()) continue;
            EXPECT_EQ(l->text, std::to_string(*n.source)) << n.panel << "/" << n.line << " at " << v;
        }
        if (v == 0) {
            EXPECT_EQ(label(numbers[1])->text, std::to_string(12 + 1)) << "switched off";
        }
    }
    // Back on with a passing value that is gone again by the frame's end.
    level.SetActive(false);
    const int now = LevelManager::CurrentLevel;
    LevelManager::CurrentLevel = now + 40;
    level.SetActive(true);
    EXPECT_EQ(label(numbers[1])->text, std::to_string(now + 40));
    LevelManager::CurrentLevel = now;
    Frame();
    EXPECT_EQ(label(numbers[1])->text, std::to_string(now));
}

// Two signs at the same height: the level-up banner is drawn over the Go sign, never under it.
TEST_F(ReadabilityTest, TheLevelUpBannerIsDrawnOverTheGoSign) {
    Display::ShowGo(-240.0f);
    Display::ShowLevelUp(-240.0f);
    Frame();
    GameObject* go = nullptr;
    GameObject* levelUp = nullptr;
    for (UIWidget* w : UIWidget::all()) {
        if (w->GetComponent<LabelGo>()) go = &w->gameObject();
        if (w->GetComponent<LevelUpSprite>()) levelUp = &w->gameObject();
    }
    ASSERT_NE(go, nullptr);
    ASSERT_NE(levelUp, nullptr);
    int goTop = -1000;
    for (UIWidget* w : go->GetComponentsInChildren<UIWidget>()) goTop = std::max(goTop, w->depth);
    for (UIWidget* w : levelUp->GetComponentsInChildren<UIWidget>()) EXPECT_GT(w->depth, goTop);
}

}  // namespace
}  // namespace sh

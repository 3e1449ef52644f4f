// Best scores per mode, the first round's hint and the combo read-out, in the real Game scene.
#include <cstdio>
#include <string>

#include "feedback/HudExtras.h"
#include "menus/MenuSceneFixture.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/UILabel.h"
#include "round/DataManager.h"
#include "round/GameManager.h"

namespace sh {
namespace {

// Runs the real Game scene from its menus and checks three on-screen extras: the best score of
// each mode, the drag hint and the combo label. Tests drive it with clicks and mouse input, or
// write DataManager::score and Combo::count directly and run a frame so that the scene picks the
// change up. Results are read from the labels and, for saved values, from the preferences file
// through a separate sqlite3 process. Objects are looked up by name, so renaming one in the scene
// breaks these tests.
class HudExtrasTest : public test::MenuSceneTest {
  protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        LoadGame();
    }
    // What another process reads from the saved file right now.
    std::string OnDisk(const std::string& key) {
        // The error output is dropped, so a missing sqlite3 tool, a missing row and an unreadable
        // file all come back as an empty string. The key is pasted in as it is and must hold no
        // quotes.
        const std::string cmd = "sqlite3 " + (dataDir() / "prefs.db").string() +
                                " \"SELECT value FROM prefs WHERE key='" + key + "'\" 2>/dev/null";
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[128];
            while (fgets(buf, sizeof buf, p)) out += buf;
            pclose(p);
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }
    // Goes straight to the game over state, so the score a test has just set is the one the round
    // ends with.
    void EndRound() {
        MenuManager::EnterMenuState(MenuState::GameOverMenu);
        Seconds(1.0);
    }
    std::string Value(const std::string& panel, const std::string& line) {
        return Control(panel, line)->transform().Find("Value")->gameObject().GetComponent<UILabel>()->text;
    }
    // The text counts as shown only while its parents are active too, hence activeInHierarchy and
    // not activeSelf.
    bool NewBestShown() {
        return Control("GameOverMenu", "NewBest")->transform().Find("Text")->gameObject().activeInHierarchy();
    }
};

TEST_F(HudExtrasTest, EachModeKeepsItsBestScoreOnDiskTheMomentItIsBeaten) {
    struct Case {
        const char* button;
        const char* key;
        const char* other;
    };
    for (const Case& c : {Case{"Arcade", "BestScoreArcade", "BestScoreEndless"},
                          Case{"Endless", "BestScoreEndless", "BestScoreArcade"}}) {
        Click("MainMenu", c.button);
        Seconds(0.5);
        // Read after the click, because the button is relied on to have set DataManager::mode.
        const int before = BestScore::Best(DataManager::mode);
        DataManager::score = before + 120;
        Frame();
        EXPECT_EQ(OnDisk(c.key), std::to_string(before + 120)) << c.button;  // before the round even ends
        EndRound();
        EXPECT_EQ(Value("GameOverMenu", "Best"), std::to_string(before + 120));
        EXPECT_TRUE(NewBestShown()) << c.button;

        // A weaker round keeps the best and says nothing of it.
        Click("GameOverMenu", "Restart");
        Seconds(0.5);
        // 30 is below the best just set, so the notice from the first round has to be gone again.
        DataManager::score = 30;
        Frame();
        EndRound();
        EXPECT_FALSE(NewBestShown()) << c.button;
        EXPECT_EQ(OnDisk(c.key), std::to_string(before + 120));
        Click("GameOverMenu", "MainMenu");
        Seconds(1.0);
    }
    // Both modes start at 0, so each label reads 0 + 120. If the modes shared one best, the second
    // would start from 120 and end at 240.
    EXPECT_EQ(Control("MainMenu", "Info")
                  ->transform()
                  .Find("BestArcade")
                  ->gameObject()
                  .GetComponent<UILabel>()
                  ->text,
              "120");
    EXPECT_EQ(Control("MainMenu", "Info")
                  ->transform()
                  .Find("BestEndless")
                  ->gameObject()
                  .GetComponent<UILabel>()
                  ->text,
              "120");
}

TEST_F(HudExtrasTest, TheDragHintShowsInTheFirstRoundUntilTheGlovesMoveThenNeverAgain) {
    GameObject* hint = nullptr;
    // Going through the children of the root reaches the hint whether or not it is active.
    for (Transform* t : GameObject::Find("UI Root")->transform().children())
        if (t->gameObject().name == "DragHint") hint = &t->gameObject();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->activeSelf()) << "not in the menus";
    Click("MainMenu", "Arcade");
    Seconds(1.0);
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_EQ(hint->transform().Find("Text")->gameObject().GetComponent<UILabel>()->text,
              "Drag to move the gloves");
    const float x0 = hint->transform().Find("Hand")->localPosition().x;
    Seconds(0.3);
    EXPECT_NE(hint->transform().Find("Hand")->localPosition().x, x0) << "the hand moves";

    // The button is held for three frames at one point, and that alone has to count as moving the
    // gloves.
    Input::MoveMouse(700, 500);
    Input::SetMouseButton(0, true);
    Frames(3);
    Input::SetMouseButton(0, false);
    Frame();
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_EQ(OnDisk(DragHint::kDoneKey), "1");

    Click("PlayingMenu", "Pause");
    Click("PauseMenu", "Restart");
    Seconds(1.0);
    EXPECT_FALSE(hint->activeSelf()) << "a second round";
}

TEST_F(HudExtrasTest, TheDragHintIsGoneAfterARelaunchOnTheSameDataFolder) {
    // Setting the flag by hand tests only that it is read at launch; the test above covers writing
    // it.
    PlayerPrefs::SetInt(DragHint::kDoneKey, 1);
    Relaunch();
    LoadGame();
    Click("MainMenu", "Arcade");
    Seconds(1.0);
    GameObject* hint = nullptr;
    for (Transform* t : GameObject::Find("UI Root")->transform().children())
        if (t->gameObject().name == "DragHint") hint = &t->gameObject();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->activeSelf());
}

TEST_F(HudExtrasTest, TheComboReadOutShowsOnlyWhileARunLasts) {
    Click("MainMenu", "Arcade");
    Seconds(0.5);
    Transform* combo = Control("PlayingMenu", "HUD")->transform().Find("Combo");
    ASSERT_NE(combo, nullptr);
    struct Case {
        int count;
        bool shown;
        const char* text;
    };
    // The order matters: 0 comes last, after a visible "Combo x7", so it shows that a label
    // already on screen is hidden again.
    for (const Case& c :
         {Case{1, false, ""}, Case{2, true, "Combo x2"}, Case{7, true, "Combo x7"}, Case{0, false, ""}}) {
        Combo::count = c.count;
        Frame();
        EXPECT_EQ(combo->gameObject().activeSelf(), c.shown) << c.count;
        if (c.shown) {
            EXPECT_EQ(combo->gameObject().GetComponent<UILabel>()->text, c.text);
        }
    }
}

}  // namespace
}  // namespace sh

/*
 * Checks the UI components as data, with nothing drawn: sprite sizing, a slider driving its fill,
 * panel alpha, and translated labels. The tests build objects in the app's world, set fields or
 * call setters, and read the results back. The localization tests share one small CSV table,
 * loaded through static calls before each test, so the chosen language and the table are global
 * state that a label picks up through its localizing component.
 */
#include <fstream>

#include "TestApp.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Localization.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UILocalize.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIProgressBar.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UISpriteAtlas.h"

namespace sh {
namespace {

class UIModelTest : public test::AppTest {};

TEST_F(UIModelTest, PixelPerfectTakesTheNativeSizeAndUnitScale) {
    UISpriteAtlas::SetSize("Banana", 256, 128);
    GameObject& go = world().CreateObject("Banana(Clone)");
    go.transform().SetLocalScale(Vector3(3.0f));
    auto& sprite = go.AddComponent<UISprite>();
    sprite.spriteName = "Banana";
    sprite.kind = UISpriteKind::Texture;
    sprite.MakePixelPerfect();
    EXPECT_EQ(sprite.width, 256.0f);
    EXPECT_EQ(sprite.height, 128.0f);
    EXPECT_EQ(go.transform().localScale(), Vector3(1.0f));

    // No size was registered for this name, so the width set here must survive the call. The scale
    // is reset to 1 all the same.
    sprite.spriteName = "Unknown";
    sprite.width = 10.0f;
    go.transform().SetLocalScale(Vector3(2.0f));
    sprite.MakePixelPerfect();
    EXPECT_EQ(sprite.width, 10.0f);
    EXPECT_EQ(go.transform().localScale(), Vector3(1.0f));
}

TEST_F(UIModelTest, BarForegroundFollowsTheValueAndPanelsDimTheirWidgets) {
    GameObject& bar = world().CreateObject("LevelBar");
    auto& panel = bar.AddComponent<UIPanel>();
    auto& slider = bar.AddComponent<UISlider>();
    GameObject& fg = world().CreateObject("Foreground", &bar.transform());
    auto& fill = fg.AddComponent<UISprite>();
    fill.width = 400.0f;
    fill.pivot = UIPivot::Left;
    // The fill already has its full width when it is handed over, and later widths are fractions
    // of that 400, not of the current width. 0.25 gives 100, then 1.7 is clamped to 1 and gives
    // 400 again. -1 ends at 0.
    slider.SetForeground(&fill);
    slider.SetValue(0.25f);
    EXPECT_FLOAT_EQ(fill.width, 100.0f);
    EXPECT_FLOAT_EQ(fill.localRect().x, 0.0f);  // fills from the left edge
    slider.SetValue(1.7f);
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    EXPECT_FLOAT_EQ(fill.width, 400.0f);
    slider.SetValue(-1.0f);
    EXPECT_FLOAT_EQ(fill.width, 0.0f);

    // The panel sits on the parent object, and its alpha multiplies the sprite's own: 0.8 * 0.5 =
    // 0.4. At panel alpha 0 the sprite counts as invisible although its own alpha is still 0.8.
    fill.SetAlpha(0.8f);
    panel.alpha = 0.5f;
    EXPECT_FLOAT_EQ(fill.finalAlpha(), 0.4f);
    panel.alpha = 0.0f;
    EXPECT_FALSE(fill.isVisible());
}

class UILocalizationTest : public test::AppTest {
  protected:
    void SetUp() override {
        test::AppTest::SetUp();
        // Columns out of order, a quoted comma, doubled quotes, a line break and an empty cell.
        ASSERT_TRUE(
            Localization::LoadFromText("Key,Korean,English,Chinese\r\n"
                                       "Menu/Play,플레이,Play,开始\r\n"
                                       "Quit/Ask,\"종료, 할까요?\",\"Quit, really?\",\"退出,\"\"真的\"\"?\"\n"
                                       "Two/Lines,,\"One\nTwo\",\n",
                                       "fixture"));
    }
};

TEST_F(UILocalizationTest, LooksUpByLanguageNameWithFallbacks) {
    struct Case {
        const char* language;
        const char* key;
        const char* expected;
    };
    // The names given to SetLanguage are not the column headers: 한국의 reads the Korean column and
    // 简体中文 the Chinese one. A key that is not in the table comes back as itself.
    const Case cases[] = {
        {"english", "Menu/Play", "Play"},
        {"简体中文", "Menu/Play", "开始"},
        {"한국의", "Menu/Play", "플레이"},
        {"한국의", "Quit/Ask", "종료, 할까요?"},
        {"简体中文", "Quit/Ask", "退出,\"真的\"?"},
        {"简体中文", "Two/Lines", "One\nTwo"},  // empty cell: the English text
        {"english", "No/Such/Key", "No/Such/Key"},
    };
    for (const Case& c : cases) {
        Localization::SetLanguage(c.language);
        EXPECT_EQ(Localization::language(), c.language);
        EXPECT_EQ(Localization::Get(c.key), c.expected) << c.language << " " << c.key;
    }

    // The last case above leaves english selected, so a refused name must keep both that language
    // and the version number.
    const int v = Localization::version();
    Localization::SetLanguage("klingon");
    EXPECT_EQ(Localization::language(), "english");
    EXPECT_EQ(Localization::version(), v);
    EXPECT_TRUE(Debug::Contains("Localization: unknown language \"klingon\", staying with english"));
}

TEST_F(UILocalizationTest, BadOrMissingFilesLeaveKeysUntranslated) {
    const auto bad = dataDir() / "bad.csv";
    const auto noKey = dataDir() / "nokey.csv";
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it.
    std::ofstream(bad) << "Key,English\nMenu/Play,\"Play\n";  // quote left open
    std::ofstream(noKey) << "Term,English\nMenu/Play,Play\n";
    for (const auto& path : {bad, noKey, dataDir() / "missing.csv"}) {
        // Emptied on each pass so that the error found below comes from this load and not the one
        // before.
        Debug::ClearCapture();
        EXPECT_FALSE(Localization::Load(path)) << path;
        // SetUp loaded a table that has this key, so getting the key back shows that a failed load
        // also drops the earlier table.
        EXPECT_EQ(Localization::Get("Menu/Play"), "Menu/Play");
        ASSERT_FALSE(Debug::lines().empty());
        EXPECT_EQ(Debug::lines().back().level, LogLevel::Error);
    }
}

TEST_F(UILocalizationTest, LabelFollowsTheLanguageAndItsKey) {
    GameObject& go = world().CreateObject("PlayLabel");
    auto& label = go.AddComponent<UILabel>();
    auto& loc = go.AddComponent<UILocalize>();
    loc.key = "Menu/Play";
    Frames(1);
    EXPECT_EQ(label.text, "Play");
    Localization::SetLanguage("한국의");
    EXPECT_EQ(label.text, "플레이");  // at once, not a frame later

    // Off while the language changes: caught up when shown again.
    go.SetActive(false);
    Localization::SetLanguage("简体中文");
    EXPECT_EQ(label.text, "플레이");
    go.SetActive(true);
    EXPECT_EQ(label.text, "开始");

    // Without a key, the label's own text is the key.
    GameObject& other = world().CreateObject("AskLabel");
    other.AddComponent<UILabel>().text = "Quit/Ask";
    other.AddComponent<UILocalize>();
    // This frame runs while the language is still Chinese. Reaching the English text afterwards
    // requires the original key to be remembered, since the label's text may by then hold a
    // translation.
    Frames(1);
    Localization::SetLanguage("english");
    EXPECT_EQ(other.GetComponent<UILabel>()->text, "Quit, really?");
}

}  // namespace
}  // namespace sh

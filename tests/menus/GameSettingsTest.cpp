/*
 * Starts the app on a temporary preference directory and checks which language and sound setting
 * come into force, what is written back and what is logged. Each launch replaces the App, lets the
 * test put saved values in the store, and only then adds the GameSettings component that acts on
 * them. The results are read straight afterwards, with no frame run, from the preferences, the two
 * localization layers, the listener volume and the captured log. Launching twice without emptying
 * the directory stands for a second start of the same installation.
 */
#include <functional>

#include "TestApp.h"
#include "menus/GameSettings.h"
#include "menus/LanguageSelect.h"
#include "menus/MyI2Localize.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/Debug.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Localization.h"

namespace sh {
namespace {

class GameSettingsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // The app goes first, so nothing it does on its way out can leave files behind once the
        // directory is removed.
        app_.reset();
        std::filesystem::remove_all(dir_);
    }
    // A start of the game on a desktop set to `lang`, with the saved values given.
    void Launch(const std::string& lang, std::initializer_list<std::pair<const char*, int>> saved = {}) {
        LaunchWith(lang, [&] {
            for (auto [k, v] : saved) PlayerPrefs::SetInt(k, v);
        });
    }
    // The same, with whatever `save` leaves in the preference store first.
    void LaunchWith(const std::string& lang, const std::function<void()>& save) {
        // Without this reset the assignment below would build the new App while the old one was
        // still alive.
        app_.reset();
        AppOptions o = test::TestOptions(dir_);
        o.language = lang;
        app_ = std::make_unique<App>(o);
        // The order matters here: the values need the new App's store, and must be in it before
        // GameSettings is added. Clearing the log in between leaves just the lines that the
        // component's own start writes.
        save();
        Debug::ClearCapture();
        app_->world().CreateObject("GameSettings").AddComponent<GameSettings>();
    }
    std::filesystem::path dir_ = test::MakeTempDir();
    std::unique_ptr<App> app_;
};

TEST_F(GameSettingsTest, FirstStartFollowsTheDeviceLanguageOnce) {
    struct Case {
        const char* device;
        // The number stored under "Language": 0 is English, 1 Chinese, 2 Korean.
        int saved;
        const char* uiName;
        const char* logged;
    };
    // German is not among the game's languages, so that desktop ends up with English, saved as 0.
    for (Case c : {Case{"ko_KR.UTF-8", 2, "한국의", "Language = Korean"},
                   Case{"zh_CN", 1, "简体中文", "Language = Chinese"},
                   Case{"de_DE", 0, "english", "Language = English"}}) {
        // Emptied for each case; otherwise the second would find the first one's saved 2 and
        // ignore its own device language.
        std::filesystem::remove_all(dir_);
        Launch(c.device);
        // The default of -1 tells a missing key from a saved 0, which is English.
        EXPECT_EQ(PlayerPrefs::GetInt("Language", -1), c.saved) << c.device;
        EXPECT_EQ(Localization::language(), c.uiName) << c.device;
        const auto& lines = Debug::lines();
        auto it =
            std::find_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == c.logged; });
        // An ASSERT, because the next check steps back from the line found. The bare number must
        // come directly before the name: "2", then "Language = Korean".
        ASSERT_NE(it, lines.end()) << c.device;
        EXPECT_EQ(std::prev(it)->text, std::to_string(c.saved));
    }
    // The choice is kept: a later start on a German desktop stays Korean.
    std::filesystem::remove_all(dir_);
    Launch("ko");
    Launch("de");
    EXPECT_EQ(GameSettings::currentLanguage, GameSettings::Language::Korean);
}

TEST_F(GameSettingsTest, StoredLanguageOutsideTheListIsKeptAsANumber) {
    // 7 names no language: the texts fall back to English, but the stored number is not corrected
    // to 0, and the log prints the number in place of a name.
    Launch("en", {{"Language", 7}});
    EXPECT_EQ(Localization::language(), "english");
    EXPECT_EQ(PlayerPrefs::GetInt("Language"), 7);
    EXPECT_TRUE(Debug::Contains("Language = 7"));
}

TEST_F(GameSettingsTest, SoundSettingDrivesTheListenerVolume) {
    struct Case {
        int stored;
        float volume;
        int rewritten;
        const char* logged;
    };
    // 5 is not zero and still counts as off, and it is written back as 0. Each launch overwrites
    // "SoundOn", so the directory need not be emptied between cases.
    for (Case c : {Case{1, 1.0f, 1, "Sound = True"}, Case{0, 0.0f, 0, "Sound = False"},
                   Case{5, 0.0f, 0, "Sound = False"}}) {
        Launch("en", {{"SoundOn", c.stored}});
        EXPECT_EQ(AudioListener::volume, c.volume) << c.stored;
        EXPECT_EQ(PlayerPrefs::GetInt("SoundOn"), c.rewritten) << c.stored;
        EXPECT_TRUE(Debug::Contains(c.logged)) << c.stored;
    }
    // The last case left the volume at 0, so this shows the setter acting at once, without a new
    // start.
    GameSettings::SetSoundOn(true);
    EXPECT_EQ(AudioListener::volume, 1.0f);
}

TEST_F(GameSettingsTest, SwitchingLanguageRaisesTheEventAndCodeLooksTermsUp) {
    Launch("en");
    std::vector<GameSettings::Language> seen;
    int owner = 0;
    // Subscribed after the launch, so the list holds just what SetLanguage raises: one event
    // carrying the new language.
    GameSettings::SwitchLanguage.Add(&owner, [&](GameSettings::Language l) { seen.push_back(l); });
    GameSettings::SetLanguage(GameSettings::Language::Chinese);
    EXPECT_EQ(seen, (std::vector<GameSettings::Language>{GameSettings::Language::Chinese}));
    // Code's texts follow the package's current language, each in its own words.
    const struct {
        const char* code;
        const char* text;
    } cases[] = {{"ko", "코인이 부족합니다!"}, {"zh-CN", "金币不足！"}, {"en", "Not enough coins!"}};
    for (const auto& c : cases) {
        // Set on the package directly, past GameSettings, to show that the lookup depends on the
        // package's current code. A term it does not know comes back unchanged, as the last check
        // shows.
        LocalizationManager::SetCurrentLanguageCode(c.code);
        EXPECT_EQ(MyI2Localize::Localize("NotEnough"), c.text) << c.code;
    }
    EXPECT_EQ(MyI2Localize::Localize("no such term"), "no such term");
}

// One saved language: the settings' "Language". Both layers follow it, whatever the desktop says.
TEST_F(GameSettingsTest, BothLocalizationLayersFollowTheOneSavedLanguage) {
    Launch("en");  // first start: English, saved
    Launch("ko");  // the desktop changed before the player picked a language
    EXPECT_EQ(GameSettings::currentLanguage, GameSettings::Language::English);
    EXPECT_EQ(Localization::language(), "english");
    EXPECT_EQ(LocalizationManager::CurrentLanguageCode(), "en");
    EXPECT_EQ(MyI2Localize::Localize("Menu/Store"), "Store");

    // A pick in the language selection is saved once, under "Language".
    auto& select = app_->world().CreateObject("Select").AddComponent<LanguageSelect>();
    select.SetCurrentLanguage("zh-CN");
    EXPECT_EQ(PlayerPrefs::GetInt("Language", -1), 1);
    EXPECT_EQ(Localization::language(), "简体中文");
    EXPECT_FALSE(PlayerPrefs::HasKey(GameSettings::kOldLanguageKey));
    // The old key is absent at this point, so "zh-CN" can be restored only from the number 1 under
    // "Language", against a Korean desktop.
    Launch("ko");
    EXPECT_EQ(LocalizationManager::CurrentLanguageCode(), "zh-CN");
    EXPECT_EQ(MyI2Localize::Localize("Menu/Store"), "商店");
}

TEST_F(GameSettingsTest, ASaveFromBeforeKeepsItsLanguage) {
    struct Case {
        const char* desktop;
        const char* oldKey;  // the localization package's saved code
        int language;        // "Language", or -1 for none
        GameSettings::Language want;
    };
    const Case cases[] = {
        {"en", "ko", -1, GameSettings::Language::Korean},
        {"ko", "zh-CN", -1, GameSettings::Language::Chinese},
        {"en", "ko", 0, GameSettings::Language::English},       // "Language" is the one that counts
        {"ko", "klingon", -1, GameSettings::Language::Korean},  // unreadable: the device decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.oldKey) + " " + std::to_string(c.language));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        LaunchWith(c.desktop, [&] {
            PlayerPrefs::SetString(GameSettings::kOldLanguageKey, c.oldKey);
            // With -1 the key is left out altogether; storing 0 would mean English and outrank the
            // old code.
            if (c.language >= 0) PlayerPrefs::SetInt("Language", c.language);
        });
        EXPECT_EQ(GameSettings::currentLanguage, c.want);
        // The old code is carried over to the number: "ko" alone leads to a saved 2.
        EXPECT_EQ(PlayerPrefs::GetInt("Language", -1), static_cast<int>(c.want));
        EXPECT_EQ(LocalizationManager::CurrentLanguage(), GameSettings::LanguageName(c.want));
    }
    // Each launch clears the captured log, so this sees the last case alone; "klingon" has to stay
    // at the end of the table.
    EXPECT_TRUE(Debug::Contains(
        "Saved I18nLanguage \"klingon\" is not one of the game's languages; following the device"));
}

}  // namespace
}  // namespace sh

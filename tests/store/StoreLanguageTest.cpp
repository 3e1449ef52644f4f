// Every text of the store in the three languages.
#include <set>

#include "StoreFixture.h"
#include "menus/GameSettings.h"
#include "menus/MyI2Localize.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/UILocalize.h"

namespace sh::test {
namespace {

using StoreLanguageTest = StoreTest;

TEST_F(StoreLanguageTest, EveryTextIsTranslatedInEachLanguage) {
    struct Case {
        GameSettings::Language language;
        // The code for the localization, which is set apart from the toolkit's language. Both have
        // to change together, or some texts would stay in the language of the pass before.
        const char* code;
        const char* owned;
        const char* equipped;
        const char* tab;
    };
    // Collects one description per language. Three different entries at the end show that no two
    // languages share a text, which the checks within one pass cannot see.
    std::set<std::string> descriptions;
    for (const Case& c :
         {Case{GameSettings::Language::English, "en", "Owned", "Equipped", "Gloves & Kickers"},
          Case{GameSettings::Language::Chinese, "zh-CN", "已拥有", "已装备", "手套与球员"},
          Case{GameSettings::Language::Korean, "ko", "보유 중", "장착됨", "장갑 & 키커"}}) {
        SCOPED_TRACE(c.owned);
        // As the settings' language buttons do: the toolkit's language and the localization's.
        GameSettings::SetLanguage(c.language);
        LocalizationManager::SetCurrentLanguageCode(c.code);
        PlayerPrefs::SetInt("BoughtGlovesGreen", 1);
        // The saves are not cleared between passes, and each pass puts on the green gloves, so
        // blue must be made the equipped pair again.
        PlayerPrefs::SetInt("Gloves", 0);
        OpenStore(0);
        Click("ItemGloves");
        for (const auto& go : World::Current().objects()) {
            auto* loc = go->GetComponent<UILocalize>();
            // Only what is on screen is checked, here with the gloves tab open; the other list is
            // inactive.
            if (!loc || !go->activeInHierarchy()) continue;
            const std::string& text = go->GetComponent<UILabel>()->text;
            EXPECT_FALSE(text.empty()) << loc->key;
            EXPECT_NE(text, loc->key) << "untranslated";
        }
        // The gloves in use say so; other owned ones are just owned, until they are put on.
        EXPECT_EQ(EntryLabel("GlovesBlue", "Owned")->text, c.equipped);
        EXPECT_EQ(EntryLabel("GlovesGreen", "Owned")->text, c.owned);
        Tap("GlovesGreen");
        EXPECT_EQ(EntryLabel("GlovesGreen", "Owned")->text, c.equipped);
        EXPECT_EQ(EntryLabel("GlovesBlue", "Owned")->text, c.owned);
        EXPECT_EQ(
            Object("ItemGloves")->transform().Find("Caption")->gameObject().GetComponent<UILabel>()->text,
            c.tab);
        // Red gloves are not owned and there are no coins, so the buy is refused with a message.
        Tap("GlovesRed");
        descriptions.insert(TextOf("Description"));
        Click("Buy");
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], MyI2Localize::Localize("NotEnough"));
        // Needed beside the check above, which would also pass if the lookup just handed back its
        // key.
        EXPECT_NE(Messages()[0], "NotEnough");
    }
    EXPECT_EQ(descriptions.size(), 3u);
}

}  // namespace
}  // namespace sh::test

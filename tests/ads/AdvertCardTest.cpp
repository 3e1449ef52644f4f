// The stand-in network's banner and cards as the player reads them: in the game's language, inside
// the screen at every shape, and promoting only what the player has not got yet.
#include <set>
#include <string>
#include <vector>

#include "AdsGameFixture.h"
#include "menus/GameSettings.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/TextRasterizer.h"
#include "scenes/StoreScene.h"

namespace sh {
namespace {

// A card stays up until the test closes it, so the checks run against one that is still showing.
// Show does not ask whether an advert is ready: it relies on the wait in SetUp or in the Close
// before it.
class AdvertCardTest : public test::AdsGameTest {
  protected:
    void SetUp() override {
        AdsGameTest::SetUp();
        sdk().settings().closesByItself = false;
        LoadGame();
        Seconds(1.0);  // the banner is up, both units hold an advert
    }
    void Show(bool video) {
        if (video)
            sdk().ShowRewardedAd(units.rewardedUnit);
        else
            sdk().ShowInterstitial(units.fullScreenUnit);
        Frame();
    }
    void Close() {
        // The format is read while the card is still up; it tells which unit has to hear of the
        // closing.
        sdk().DeliverHidden(sdk().showingFormat() == AdFormat::Rewarded ? units.rewardedUnit
                                                                        : units.fullScreenUnit);
        Seconds(0.5);  // the next one loads
    }
};

// English runs first to give the reference texts, and the other languages are compared with them
// position by position. Each language yields five texts: two with the full-screen card and three
// with the video.
TEST_F(AdvertCardTest, BannerAndCardTextsAreInTheGamesLanguageAndFitTheScreenAtEverySize) {
    const int sizes[][2] = {{1280, 720}, {1920, 1080}, {720, 1280}, {900, 700}};
    std::vector<std::string> english;
    for (GameSettings::Language language :
         {GameSettings::Language::English, GameSettings::Language::Chinese, GameSettings::Language::Korean}) {
        GameSettings::SetLanguage(language);
        std::vector<std::string> texts;
        for (const bool video : {false, true}) {
            Show(video);
            ASSERT_TRUE(sdk().showing());
            for (const auto& size : sizes) {
                const std::vector<AdText> drawn = sdk().Texts(size[0], size[1]);
                ASSERT_EQ(drawn.size(), video ? 3u : 2u) << "the banner, the card's line, the countdown";
                for (const AdText& t : drawn) {
                    const std::string where = GameSettings::LanguageName(language) + " " +
                                              std::to_string(size[0]) + "x" + std::to_string(size[1]) +
                                              " \"" + t.text + "\"";
                    // The image has padding on both sides: one 110 wide with a pad of 5 holds 100
                    // pixels of text. The half pixel allows for rounding.
                    const auto& img = TextRasterizer::Shared().Render(t.text, t.pixelSize);
                    EXPECT_LE(static_cast<float>(img.width - 2 * img.pad), t.box.width + 0.5f)
                        << where << " runs past its box";
                    EXPECT_GE(t.box.x, 0.0f) << where;
                    EXPECT_LE(t.box.xMax(), static_cast<float>(size[0])) << where;
                    EXPECT_GE(t.box.y, 0.0f) << where;
                    EXPECT_LE(t.box.yMax(), static_cast<float>(size[1])) << where;
                    EXPECT_GE(t.pixelSize, 12) << where << " too small to read";
                }
                // Comparing addresses works because size is a reference into sizes; a copy would
                // never match and no text would be gathered.
                if (&size == &sizes[0])
                    for (const AdText& t : drawn) texts.push_back(t.text);
            }
            Close();
        }
        if (language == GameSettings::Language::English) {
            english = texts;
            continue;
        }
        ASSERT_EQ(texts.size(), english.size());
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_NE(texts[i], english[i]) << GameSettings::LanguageName(language) << " left in English";
    }
}

TEST_F(AdvertCardTest, ACardNeverPromotesWhatThePlayerOwns) {
    // A set drops repeats and order, so three showings that give three terms prove that each
    // promoted something different.
    auto shown = [this](int n) {
        std::set<std::string> terms;
        for (int i = 0; i < n; ++i) {
            Show(false);
            terms.insert(sdk().shownPromotion().term);
            Close();
        }
        return terms;
    };
    EXPECT_EQ(shown(3), (std::set<std::string>{"Ads/Promo Ball", "Ads/Promo Gloves", "Ads/Promo Kicker"}));
    // The purchases go straight into the saved keys with no relaunch, so the next card has to take
    // them into account at once. All three showings then fall to the kicker.
    for (const CatalogueItem& item : store::Catalogue())
        if (item.kind == ProductKind::Model || item.name == "GlovesRed")
            PlayerPrefs::SetInt("Bought" + item.name, 1);
    EXPECT_EQ(shown(3), (std::set<std::string>{"Ads/Promo Kicker"}));
    for (const CatalogueItem& item : store::Catalogue())
        if (item.kind == ProductKind::Player) PlayerPrefs::SetInt("Bought" + item.name, 1);
    // With the players owned as well, nothing is left to promote and the thanks take over.
    EXPECT_EQ(shown(2), (std::set<std::string>{"Ads/Promo Thanks"}));
}

}  // namespace
}  // namespace sh

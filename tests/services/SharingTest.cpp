/*
 * Plays the services panel by clicking its controls in a loaded game, then checks the shared text,
 * the opened pages, the analytics events, the coins and the saved flags. Results are read back
 * from NativeShare, Application and Analytics, which record the calls, and from PlayerPrefs. Coins
 * are held twice, in DataManager::totalCoins and under the saved key "Coins", and the reward cases
 * look at both or at what a new start finds. Relaunch stands for closing and reopening the game,
 * so a check after it sees saved state only. The order is LoadGame, then OpenServicesPanel, then
 * the presses.
 */
#include "ServicesFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/PassingLock.h"  // tests/platform/prefs
#include "platform/sdk/NativeShare.h"
#include "round/DataManager.h"
#include "scenes/Sounds.h"
#include "services/ServiceLinks.h"
#include "services/Sharing.h"
#include "services/SocialButtons.h"

namespace sh {
namespace {

class SharingTest : public test::ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        PlayerPrefs::SetInt("korvane_rating_done", 1);  // no rating dialog in the way
    }
    void Press(const std::string& button) { ClickControl("ServicesPanel/" + button); }
    // Goes through all components, since the object may carry several audio sources, and matches
    // the clip so that another sound does not count. The found object is used unchecked, so the
    // game must be loaded first.
    static bool CoinSoundPlaying() {
        for (const auto& c : GameObject::Find("SoundManager")->components()) {
            if (auto* s = dynamic_cast<AudioSource*>(c.get());
                s && s->isPlaying() && s->clip == SoundBank::GetCoins())
                return true;
        }
        return false;
    }
    bool Present(const std::string& button) const { return Under("ServicesPanel/" + button) != nullptr; }
    // The button must still exist, as the result of Under is used unchecked. Heights are local to
    // the parent, so they compare only between rows of the same panel.
    float RowY(const std::string& button) const {
        return Under("ServicesPanel/" + button)->transform().localPosition().y;
    }
};

TEST_F(SharingTest, TheInvitationIsInTheCurrentLanguageWithTheStoreLink) {
    struct Case {
        const char* option;  // in the settings
        const char* message;
    };
    const Case cases[] = {
        {"Chinese", "你能扑出每一脚射门吗？快来和我一起玩《Safe Hands》！"},
        {"Korean", "모든 슛을 막을 수 있나요? 저와 함께 Safe Hands를 플레이해요!"},
        {"English", "Can you stop every shot? Play Safe Hands with me!"},
    };
    LoadGame();
    for (const Case& c : cases) {
        // The language is chosen before the panel opens, and the panel is closed at the end of
        // each pass so that the next one can click the main menu again.
        Click("MainMenu", "Settings");
        ClickControl(std::string("Settings/") + c.option);
        OpenServicesPanel();
        Press("Share");
        Press("Close");
        // Stops the test here when nothing was shared, because back() on an empty list is
        // undefined.
        ASSERT_FALSE(NativeShare::shares().empty());
        const NativeShare::Shared& s = NativeShare::shares().back();
        EXPECT_EQ(s.title, "Safe Hands");
        EXPECT_EQ(s.text, std::string(c.message) + "\n" + ServiceLinkDefault(ServiceLink::ShareStore));
    }
    // One share and one event for each of the three languages: a press that shared twice would
    // pass the checks in the loop but not these.
    EXPECT_EQ(NativeShare::shares().size(), 3u);
    EXPECT_EQ(Analytics::CountDesignEvents("Click:ShareButton"), 3);
}

TEST_F(SharingTest, WithoutAnImplementationSharingSaysSoAndDoesNothing) {
    // No game is loaded, so the component stands alone. The message is looked for before DoShare
    // is called, which proves that it comes from adding the component and not from the attempt to
    // share.
    world().CreateObject("Sharing").AddComponent<Sharing>();
    EXPECT_TRUE(
        Debug::Contains("Sharing implementation not found. Sharing won't work. To fix: Provide an "
                        "implementation in your scene."));
    GameObject* go = GameObject::Find("Sharing");
    go->GetComponent<Sharing>()->DoShare();
    EXPECT_TRUE(NativeShare::shares().empty());
}

TEST_F(SharingTest, EachSocialButtonPaysOnceAndIsGoneAfterARestart) {
    LoadGame();
    OpenServicesPanel();
    const int start = DataManager::totalCoins;
    Press("Facebook");
    Press("Facebook");  // a second click before it goes pays nothing more
    EXPECT_EQ(PlayerPrefs::GetInt("FacebookLike"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), start + 500);
    // The paid button goes about a second after the click: at 0.5 s it must still be there and
    // silent, at 0.5 + 0.6 = 1.1 s it must be gone with the coin sound playing.
    Seconds(0.5);
    EXPECT_TRUE(Present("Facebook"));
    EXPECT_FALSE(CoinSoundPlaying());
    // Both heights are taken while both buttons exist; once Facebook is gone its row can no longer
    // be asked for.
    const float facebookRow = RowY("Facebook"), twitterRow = RowY("Twitter");
    Seconds(0.6);
    EXPECT_FALSE(Present("Facebook"));
    EXPECT_TRUE(CoinSoundPlaying());
    // The rows below close up: no gap where the button was.
    EXPECT_EQ(RowY("Twitter"), facebookRow);
    EXPECT_EQ(RowY("MoreGames"), twitterRow);
    Press("Twitter");
    Seconds(1.1);
    EXPECT_FALSE(Present("Twitter"));
    EXPECT_EQ(PlayerPrefs::GetInt("TwitterFollow"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), start + 1000);
    EXPECT_EQ(DataManager::totalCoins, start + 1000);
    // Three presses but two pages: the repeated Facebook click neither pays nor opens the page
    // again.
    EXPECT_EQ((std::vector<std::string>{ServiceLinkDefault(ServiceLink::Facebook),
                                        ServiceLinkDefault(ServiceLink::Twitter)}),
              Application::openedURLs());
    EXPECT_EQ(Analytics::CountDesignEvents("Click:FacebookLikeUs"), 1);
    EXPECT_EQ(Analytics::CountDesignEvents("Click:TwitterFollowUs"), 1);
    // Counted so that the checks inside the loop cannot pass merely because no resource event was
    // recorded.
    int rewards = 0;
    for (const AnalyticsEvent& e : Analytics::events()) {
        if (e.kind != AnalyticsEvent::Kind::Resource) continue;
        ++rewards;
        EXPECT_EQ(e.flow, ResourceFlow::Source);
        EXPECT_EQ(e.currency, "coin");
        EXPECT_EQ(e.amount, 500.0f);
        EXPECT_EQ(e.itemType, "FreeGet");
        EXPECT_TRUE(e.itemId == "FacebookLike" || e.itemId == "TwitterFollowUs") << e.itemId;
    }
    EXPECT_EQ(rewards, 2);

    Relaunch();
    PlayerPrefs::SetInt("korvane_rating_done", 1);
    LoadGame();
    OpenServicesPanel();
    EXPECT_FALSE(Present("Facebook"));
    EXPECT_FALSE(Present("Twitter"));
    EXPECT_TRUE(Present("MoreGames"));
    // With both paid buttons missing from the start, MoreGames moves up two rows into the place
    // Facebook had.
    EXPECT_EQ(RowY("MoreGames"), facebookRow);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), start + 1000);
}

// The lock goes before the visit is written or between the visit and the coins: neither lands, and
// the button stays for another try.
TEST_F(SharingTest, ALockThatGoesMidRewardLetsNoPieceOfItLand) {
    for (const int releaseAt : {1, 2}) {
        SCOPED_TRACE(releaseAt);
        Relaunch();
        PlayerPrefs::SetInt("korvane_rating_done", 1);
        PlayerPrefs::SetInt("Coins", 40);
        LoadGame();
        OpenServicesPanel();
        {
            // The lock lives in its own block, around the click alone, so the waiting and the
            // relaunch below run after it has ended.
            test::PassingLock lock(app().Get<PrefsStore>(), dataDir() / "prefs.db", releaseAt);
            Press("Facebook");
        }
        EXPECT_EQ(DataManager::totalCoins, 40);
        // Longer than the second after which a paid button goes, so a removal that was wrongly
        // scheduled would have happened by now.
        Seconds(1.5);
        EXPECT_TRUE(Present("Facebook"));
        // The saved values are read in a new run, so a piece that reached the disk late would show
        // here.
        Relaunch();
        EXPECT_FALSE(PlayerPrefs::HasKey("FacebookLike"));
        EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 40);
    }
}

// The game closed within the second between the click and the button's going keeps the coins.
TEST_F(SharingTest, ARewardSurvivesAGameClosedWithinItsSecond) {
    LoadGame();
    OpenServicesPanel();
    const int start = DataManager::totalCoins;
    Press("Facebook");
    // Well before the button goes, so the coins and the flag must have been saved at the click and
    // not at the removal.
    Seconds(0.3);
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetInt("FacebookLike"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), start + 500);
}

TEST_F(SharingTest, TheGrimvaleButtonIsGoneOnlyOnTheAmazonEdition) {
    for (Version v : {Version::KorvaneGames, Version::Nimbrel, Version::KorvaneGamesChina, Version::Amazon,
                      Version::Mac}) {
        // Set before Relaunch and LoadGame, so that the start and the building of the panel both
        // run as this edition.
        test::EditionGuard edition(v);
        Relaunch();
        PlayerPrefs::SetInt("korvane_rating_done", 1);
        LoadGame();
        OpenServicesPanel();
        EXPECT_EQ(Present("Grimvale"), v != Version::Amazon) << static_cast<int>(v);
        // A button expected in all five editions: it shows that the panel was really built when
        // Grimvale is absent.
        EXPECT_TRUE(Present("AppStore"));
    }
}

TEST_F(SharingTest, LinkButtonsOpenTheirPages) {
    struct Case {
        const char* button;
        ServiceLink link;
        const char* event;  // none: ""
    };
    const Case cases[] = {{"MoreGames", ServiceLink::MoreGames, "Click:MoreGames"},
                          {"GooglePlay", ServiceLink::GooglePlayGame, ""},
                          {"Grimvale", ServiceLink::Grimvale, "Click:GrimvaleGame3"},
                          {"AppStore", ServiceLink::AppStore, ""},
                          {"Xiaomi", ServiceLink::XiaomiForum, ""}};
    LoadGame();
    OpenServicesPanel();
    for (const Case& c : cases) {
        Analytics::Clear();
        // The opened pages add up over the loop, unlike the events cleared above, so each press is
        // measured against the count before it.
        const size_t opened = Application::openedURLs().size();
        Press(c.button);
        ASSERT_EQ(Application::openedURLs().size(), opened + 1) << c.button;
        EXPECT_EQ(Application::openedURLs().back(), ServiceLinkDefault(c.link)) << c.button;
        // A case with an empty event name expects no analytics event at all, not just none of a
        // certain name.
        EXPECT_EQ(Analytics::events().size(), *c.event ? 1u : 0u) << c.button;
        if (*c.event) {
            EXPECT_TRUE(Analytics::HasDesignEvent(c.event)) << c.button;
        }
    }
    // The panel closes from its close control, and the main menu takes clicks again.
    Press("Close");
    EXPECT_FALSE(Under("ServicesPanel")->activeInHierarchy());
    Click("MainMenu", "Arcade");
    EXPECT_NE(GameManager::currentState, GameState::NotStart);
}

}  // namespace
}  // namespace sh

namespace sh {
namespace {

// The back key closes the top dialog only: the services panel goes, the rating dialog waits for its
// answer, and neither time does the quit dialog come up beneath.
TEST_F(SharingTest, TheBackKeyClosesTheServicesPanelOnly) {
    LoadGame();
    OpenServicesPanel();
    PressBack();
    EXPECT_FALSE(Under("ServicesPanel")->activeInHierarchy());
    EXPECT_FALSE(Under("QuitDialog")->activeInHierarchy());
    PressBack();  // with nothing open, the back key offers to quit as before
    EXPECT_TRUE(Under("QuitDialog")->activeInHierarchy());

    Relaunch();
    // SetUp marked the rating as done, which would keep the dialog away, so the mark has to go
    // before the game loads.
    PlayerPrefs::DeleteKey("korvane_rating_done");
    PlayerPrefs::SetInt("korvane_rating_play_session_count", 2);
    LoadGame();
    ASSERT_TRUE(DialogShown());
    PressBack();
    EXPECT_TRUE(DialogShown());
    EXPECT_FALSE(Under("QuitDialog")->activeInHierarchy());
    // A missing key reads as 0, so this holds as long as the back key was not taken for an answer.
    EXPECT_EQ(PlayerPrefs::GetInt("korvane_rating_done"), 0);
}

}  // namespace
}  // namespace sh

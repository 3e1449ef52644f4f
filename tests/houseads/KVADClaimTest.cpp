// The advert in the real Game scene with the advert the game ships: the open button, the panel, the
// paying click and the close.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "feedback/SoundManager.h"
#include "houseads/KVADButtons.h"
#include "houseads/KVADPlugin.h"
#include "menus/MenuSceneFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/GUI.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/CanvasButton.h"
#include "platform/ui/UIBoxCollider.h"
#include "platform/ui/UILabel.h"
#include "round/DataManager.h"
#include "scenes/HouseAdsScene.h"

namespace sh {
namespace {

// Plays the shipped house advert through the menus: the menu button opens the panel, and a click
// on the picture saves the link as claimed together with the coins, opens the link and closes the
// panel. The state lives in the one KVADPlugin, whose link, reward and ready flag some tests
// overwrite to reach edge cases. Coins, saved link, analytics events and opened addresses are then
// compared with what they were before the click. The kill test works differently: a forked child
// dies in the middle of a click and the parent reads what it left on disk. This constant has to
// match the link in the shipped advert.
constexpr const char* kLink = "https://www.example.com/tovanix";

class KVADClaimTest : public test::MenuSceneTest {
  protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        LoadGame();
        // The advert gets ready while frames run, so the wait is bounded by 20 seconds of wall
        // clock and not by a number of frames.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!(plugin() && plugin()->isReadyToShow) && std::chrono::steady_clock::now() < until) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(plugin() && plugin()->isReadyToShow) << "the shipped advert did not become ready";
        // The open button follows the ready flag on a frame, so one more runs before a test looks
        // at it.
        Frame();
    }
    KVADPlugin* plugin() const { return KVADPlugin::Instance(); }
    GameObject& openControl() const { return *Control("MainMenu", "HouseAd"); }
    // The control itself stays in the menu and its "Button" child is what appears and disappears.
    // Visibility is therefore read here, while clicks aim at the control.
    GameObject& openVisible() const { return openControl().transform().Find("Button")->gameObject(); }
    GameObject& inPanel(const char* name) const {
        return plugin()->panel->transform().Find(name)->gameObject();
    }
    // The object's world position is turned into a screen point, so the click takes the same path
    // as a player's and has to hit the right object.
    void ClickPanel(const char* name) {
        GameObject& go = inPanel(name);
        ClickAt(UIRoot::For(go)->WorldToScreen(go.transform().position()));
    }
    bool panelShown() const { return plugin()->panel->activeSelf(); }
    // This frame's "Progress cannot be saved right now" line.
    static bool SaveNoticeShown() {
        const auto& labels = GUI::labels();
        return std::any_of(labels.begin(), labels.end(),
                           [](const GUI::LabelCall& l) { return l.text == PrefsStore::kNotice; });
    }
    void OpenWithMenuButton() {
        Seconds(0.8);
        ClickAt(ScreenPos(openControl()));
        Frame();
    }
    // This is the saved count. DataManager::totalCoins is the running one, and the test of a
    // refused save checks both.
    static int Coins() { return PlayerPrefs::GetInt("Coins", 0); }
};

TEST_F(KVADClaimTest, AClickOnThePicturePaysOpensTheLinkAndCloses) {
    EXPECT_TRUE(openVisible().activeSelf());
    EXPECT_EQ(openVisible().transform().Find("Amount")->gameObject().GetComponent<UILabel>()->text, "+$50");
    OpenWithMenuButton();
    EXPECT_EQ(MenuManager::currentState, MenuState::EmptyMenu);
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(Analytics::CountDesignEvents("KVAD:ShowAD"), 1);
    EXPECT_EQ(inPanel("Reward").GetComponent<UILabel>()->text, "+$50");

    const int before = Coins();
    // Half speed makes the later check for 1.0 meaningful: closing the panel has to set the time
    // scale, not merely leave it alone.
    Time::timeScale = 0.5f;
    ClickPanel("Picture");
    EXPECT_EQ(Coins(), before + 50);
    EXPECT_TRUE(SoundManager::GetCoinsSound->isPlaying());
    EXPECT_TRUE(Debug::Contains("Handle Resource granting to player here. Amt: 50"));
    ASSERT_FALSE(Application::openedURLs().empty());
    EXPECT_EQ(Application::openedURLs().back(), kLink);
    EXPECT_EQ(PlayerPrefs::GetString("kvad_hyperlink_history"), kLink);
    EXPECT_EQ(Analytics::CountDesignEvents("KVAD:ClickedAD"), 1);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(MenuManager::currentState, MenuState::MainMenu);
    EXPECT_FALSE(plugin()->isReadyToShow);
    Frame();
    EXPECT_FALSE(openVisible().activeSelf());
    // With the collider left on, the hidden button would still catch clicks.
    EXPECT_FALSE(openControl().GetComponent<UIBoxCollider>()->enabled());
    // The hidden button takes no more clicks, and nothing pays twice.
    ClickAt(ScreenPos(openControl()));
    Seconds(0.5);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(Coins(), before + 50);
}

TEST_F(KVADClaimTest, TheCloseControlPaysNothingAndTheAdvertStaysReady) {
    OpenWithMenuButton();
    ASSERT_TRUE(panelShown());
    const int before = Coins();
    ClickPanel("Close");
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(Coins(), before);
    // Closing claims nothing, so the same advert can be opened again.
    EXPECT_TRUE(plugin()->isReadyToShow);
    EXPECT_EQ(MenuManager::currentState, MenuState::MainMenu);
    EXPECT_FALSE(PlayerPrefs::HasKey("kvad_hyperlink_history"));
    Frame();
    EXPECT_TRUE(openVisible().activeSelf());
}

// The back key closes the panel as its close control does, and opens nothing beneath it.
TEST_F(KVADClaimTest, TheBackKeyClosesOnlyThePanel) {
    GameObject& quit = Control("QuitDialog", "Yes")->transform().parent()->gameObject();
    OpenWithMenuButton();
    ASSERT_TRUE(panelShown());
    const int before = Coins();
    PressBack();
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(quit.activeSelf()) << "the quit dialog opened beneath the advert";
    EXPECT_EQ(MenuManager::currentState, MenuState::MainMenu);
    EXPECT_EQ(Coins(), before);
    EXPECT_TRUE(plugin()->isReadyToShow);
    // With the panel gone the key is the menus' again.
    Seconds(1.0);
    PressBack();
    EXPECT_TRUE(quit.activeSelf());
}

TEST_F(KVADClaimTest, AnAdvertWithoutALinkOnlyCloses) {
    // The link is emptied after the advert became ready, so the panel still opens and only the
    // click behaves differently.
    plugin()->hyperlink.clear();
    OpenWithMenuButton();
    const int before = Coins();
    ClickPanel("Picture");
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(Coins(), before);
    EXPECT_TRUE(plugin()->isReadyToShow);
    EXPECT_FALSE(PlayerPrefs::HasKey("kvad_hyperlink_history"));
    EXPECT_EQ(Analytics::CountDesignEvents("KVAD:ClickedAD"), 0);
    EXPECT_TRUE(Application::openedURLs().empty());
}

TEST_F(KVADClaimTest, ADelayedShowRunsOnRealTimeAndACloseCancelsIt) {
    plugin()->DoShow(2.0f);
    // The close comes at 1.5 seconds, before the show is due at 2.0. Waiting on to 4.5 proves it
    // was cancelled and not just late.
    Seconds(1.5);
    plugin()->DoClose();
    Seconds(3.0);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(Analytics::CountDesignEvents("KVAD:ShowAD"), 0);

    Time::timeScale = 1e-11f;  // a paused game: the show still comes after one real second
    plugin()->DoShow(1.0f);
    // 0.8 seconds is short of the delay and 0.8 + 0.4 = 1.2 is past it. Counted in scaled time,
    // 1.2 seconds would be about 1.2e-11 and the panel would stay away.
    Seconds(0.8);
    EXPECT_FALSE(panelShown());
    Seconds(0.4);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(Analytics::CountDesignEvents("KVAD:ShowAD"), 1);
}

TEST_F(KVADClaimTest, ANothingRewardStillClaimsTheLink) {
    plugin()->rewardAmount = 0;
    Frame();
    EXPECT_EQ(openVisible().transform().Find("Amount")->gameObject().GetComponent<UILabel>()->text, "+$0");
    OpenWithMenuButton();
    EXPECT_EQ(inPanel("Reward").GetComponent<UILabel>()->text, "+$0");
    // Silenced first, so that a playing sound afterwards can only come from this click.
    SoundManager::GetCoinsSound->Stop();
    const int before = Coins();
    ClickPanel("Picture");
    EXPECT_EQ(Coins(), before);
    EXPECT_TRUE(SoundManager::GetCoinsSound->isPlaying());
    EXPECT_EQ(PlayerPrefs::GetString("kvad_hyperlink_history"), kLink);
    EXPECT_EQ(Analytics::CountDesignEvents("KVAD:ClickedAD"), 1);
}

// Every live open button pays: with the engine-layer button alive too, one click pays twice.
TEST_F(KVADClaimTest, TwoLiveButtonsPayOneClickTwice) {
    GameObject& holder = world().CreateObject("KVADButtonHolder");
    GameObject& child = world().CreateObject("OpenButton", &holder.transform());
    child.AddComponent<CanvasButton>();
    auto& button = holder.AddComponent<KVADButton>();
    Frame();
    ASSERT_TRUE(button.button);
    EXPECT_TRUE(child.activeSelf());
    // Its own click shows the panel.
    child.GetComponent<CanvasButton>()->OnClick();
    Frame();
    Frame();
    ASSERT_TRUE(panelShown());
    const int before = Coins();
    ClickPanel("Picture");
    // Two handlers pay 50 each for the one click.
    EXPECT_EQ(Coins(), before + 100);
    EXPECT_EQ(Debug::Count("Handle Resource granting to player here. Amt: 50"), 2);
    Frame();
    EXPECT_FALSE(child.activeSelf());
    // A destroyed button stops paying.
    Destroy(&holder);
    Frame();
    // The click above cleared the ready flag and claimed the first link, so both are set anew for
    // another claim. One button is left: 100 + 50 = 150, where a destroyed button that still paid
    // would make it 200.
    plugin()->isReadyToShow = true;
    plugin()->hyperlink = "https://example.com/other";
    plugin()->DoClick();
    EXPECT_EQ(Coins(), before + 150);
}

// Another program holds the save file while the player clicks: the claim and its coins are refused
// together, nothing of them lands later, and the advert stays for a click that can be saved.
TEST_F(KVADClaimTest, AClaimThatCannotBeSavedPaysNothingAndTheAdvertStays) {
    OpenWithMenuButton();
    ASSERT_TRUE(panelShown());
    const int before = Coins();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dataDir() / "prefs.db").c_str(), &other), SQLITE_OK);
    // The second connection takes SQLite's write lock at once and keeps it during the click, so
    // the game cannot commit its save.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    SoundManager::GetCoinsSound->Stop();
    ClickPanel("Picture");
    // Released before the checks, so that a write the game had put off would get through and be
    // caught by the later reads.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_FALSE(panelShown());
    EXPECT_EQ(DataManager::totalCoins, before);
    EXPECT_EQ(Coins(), before);
    EXPECT_FALSE(PlayerPrefs::HasKey("kvad_hyperlink_history"));
    EXPECT_TRUE(plugin()->isReadyToShow);
    EXPECT_TRUE(Application::openedURLs().empty());
    EXPECT_EQ(Analytics::CountDesignEvents("KVAD:ClickedAD"), 0);
    EXPECT_FALSE(SoundManager::GetCoinsSound->isPlaying());
    EXPECT_TRUE(Debug::Contains("The house advert's reward could not be saved; try again later"));
    EXPECT_TRUE(SaveNoticeShown()) << "the player is told, not only the log";
    Seconds(1.0);  // the lock is gone: nothing was left waiting to be written
    EXPECT_EQ(Coins(), before);
    EXPECT_FALSE(PlayerPrefs::HasKey("kvad_hyperlink_history"));
    EXPECT_TRUE(SaveNoticeShown()) << "long enough to be read";
    // One second has already passed, so this wait ends about a second after the notice is due to
    // go.
    Seconds(PrefsStore::kRefusedNoticeSeconds);
    EXPECT_FALSE(SaveNoticeShown()) << "nothing is left unsaved";

    // The same link can be claimed now only because the refused click left no record of it.
    OpenWithMenuButton();
    ClickPanel("Picture");
    EXPECT_EQ(Coins(), before + 50);
    EXPECT_EQ(PlayerPrefs::GetString("kvad_hyperlink_history"), kLink);
    // After a relaunch the values have to come from the file, not from memory.
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins", 0), before + 50);
    EXPECT_EQ(PlayerPrefs::GetString("kvad_hyperlink_history"), kLink);
}

// A game killed in the middle of a paying click keeps neither the claim nor the coins, wherever
// among the click's steps the kill comes.
class KVADClaimKillTest : public ::testing::TestWithParam<bool> {
  protected:
    // The error_code form keeps a failed clean-up from throwing out of the teardown.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Each parameter gets its own fixture object and so a fresh folder.
    std::filesystem::path dir = test::MakeTempDir("kvad-kill");
};

TEST_P(KVADClaimKillTest, KilledWhileTheClickIsPaidLeavesNeither) {
    const bool beforeTheCoins = GetParam();
    // SIGKILL cannot be caught, so nothing in the child gets to flush or clean up. The parent
    // opens no App until the child is gone.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        App app(test::TestOptions(dir));
        PlayerPrefs::SetInt("Coins", 300);
        KVADPlugin::dlsuccess = true;  // an advert made ready earlier in the run: nothing is fetched
        // Only its address matters, as the owner under which the handler is added.
        static int killer;
        const auto kill = [](int32_t) { raise(SIGKILL); };
        World& world = app.world();
        world.BeginBuild();
        auto& plugin = world.CreateObject("KVADPlugin").AddComponent<KVADPlugin>();
        // The test relies on handlers running in the order they were added. Added here, the kill
        // comes before the button's paying handler; added after EndBuild, it comes behind it.
        if (beforeTheCoins) plugin.OnAdClicked.Add(&killer, kill);
        world.CreateObject("HouseAd").AddComponent<KVADButtonNGUI>();  // pays with the game's handler
        world.EndBuild();
        if (!beforeTheCoins) plugin.OnAdClicked.Add(&killer, kill);
        plugin.hyperlink = kLink;
        plugin.rewardAmount = 50;
        plugin.isReadyToShow = true;
        app.RunFrames(1);
        plugin.DoClick();
        // Leaves without returning into the test runner, which would otherwise carry on in the
        // child as well. The parent then sees a normal exit and fails.
        _exit(3);  // the kill did not come
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Unchanged coins prove nothing unless the child really died by this signal.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    App app(test::TestOptions(dir));
    // 350 would mean that the coins were kept, and -1 that even the 300 saved before the click was
    // lost.
    EXPECT_EQ(PlayerPrefs::GetInt("Coins", -1), 300);
    EXPECT_FALSE(PlayerPrefs::HasKey("kvad_hyperlink_history"));
}

INSTANTIATE_TEST_SUITE_P(BeforeOrAfterTheCoins, KVADClaimKillTest, ::testing::Bool());

}  // namespace
}  // namespace sh

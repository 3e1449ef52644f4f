/*
 * Runs the start of the game frame by frame, through the logo or straight into the game, and
 * checks what it leaves behind: cleared advert flags, one reported start, the frame rate, the
 * language of the first text and a single load of the game scene. The StartupTest cases share the
 * fixture's app. The two logo suites build their own App on a temporary directory, because the
 * desktop language must be in the options before the App is made, and one of them needs two runs
 * over the same saved data. The last cases put single start-up components into the world and check
 * each alone.
 */
#include "TestApp.h"
#include "ads/AD.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/UILabel.h"
#include "scenes/LogoScene.h"
#include "startup/LogoManager.h"
#include "startup/OnlyOneOfThisObject.h"
#include "startup/StartupObjects.h"

namespace sh {
namespace {

class StartupTest : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // Clears what an earlier test left in SceneManager, whose functions are static and so not
        // tied to one app.
        SceneManager::ResetState();
    }
    int CountNamed(const std::string& name) {
        int n = 0;
        // An object marked for destruction can still be in the list, so it is skipped. The bool
        // adds 0 or 1 to the count.
        for (const auto& go : world().objects()) n += !go->isDestroying() && go->name == name;
        return n;
    }
};

TEST_F(StartupTest, LogoStaysForTheLogoSoundAndRequestsTheGameOnce) {
    SceneManager::LoadScene("Logo");
    app().Frame();
    auto* logo = GameObject::Find("LogoManager");
    ASSERT_NE(logo, nullptr);
    const float length = logo->GetComponent<LogoManager>()->logoSound->length();
    EXPECT_NEAR(length, 2.5f, 0.05f);
    const double start = Time::realtimeSinceStartup;
    // The limit of ten seconds makes a logo that never ends fail the next check instead of hanging
    // the test.
    while (SceneManager::activeSceneName() == "Logo" && Time::realtimeSinceStartup - start < 10.0)
        app().Frame();
    EXPECT_EQ(SceneManager::activeSceneName(), "Game");
    EXPECT_NEAR(Time::realtimeSinceStartup - start, length, 0.1);
    // Runs on well past the change of scene, so that a second request for the game would have time
    // to show in the count below.
    Seconds(3.0);
    EXPECT_EQ(Debug::Count("Load game scene!"), 1);
    // The start was reported, and analytics lives on into the game.
    EXPECT_EQ(Analytics::CountDesignEvents("GameStart"), 1);
    EXPECT_TRUE(Analytics::initialized());
    EXPECT_EQ(CountNamed("GameAnalytics"), 1);
    EXPECT_EQ(Application::targetFrameRate, UnlockFPS::kFrameRate);
}

// A developer's --autostart skips the logo, but not what the logo sets up for the run.
TEST_F(StartupTest, EveryWayIntoTheGameSetsWhatTheLogoSets) {
    for (const bool withLogo : {true, false}) {
        SCOPED_TRACE(withLogo ? "through the logo" : "straight into the game");
        // Each way in begins with a fresh run, so the flags and events of the first pass cannot
        // make the second one pass.
        Relaunch();
        PlayerPrefs::SetInt("HideAdmob", 1);  // the banner was hidden in the last run
        PlayerPrefs::SetInt("ShowFirstAD", 1);
        OpenFirstScene(world(), withLogo);
        app().Frame();
        // Serves both ways: through the logo it waits for the change of scene, up to 600 frames,
        // and straight in it may end at once.
        for (int frame = 0; frame < 600 && SceneManager::activeSceneName() != "Game"; ++frame) app().Frame();
        ASSERT_EQ(SceneManager::activeSceneName(), "Game");
        Frames(2);
        EXPECT_EQ(Application::targetFrameRate, UnlockFPS::kFrameRate);
        EXPECT_EQ(Analytics::CountDesignEvents("GameStart"), 1);
        EXPECT_TRUE(Analytics::initialized());
        EXPECT_EQ(CountNamed("GameAnalytics"), 1);
        // The default of -1 tells a flag that was written as 0 from one that is missing.
        EXPECT_EQ(PlayerPrefs::GetInt("HideAdmob", -1), 0);
        EXPECT_EQ(PlayerPrefs::GetInt("ShowFirstAD", -1), 0);
        // This is the copy in memory. It is false only if the saved flag, set to 1 above, was
        // cleared before the advert manager read it.
        EXPECT_FALSE(AD::hideAdmob) << "the advert manager read the flag of the last run";
    }
}

// The logo's first frame already speaks the saved language (or, before any, the desktop's).
TEST(LogoLanguage, TheFirstTextIsInTheSavedLanguage) {
    struct Case {
        const char* desktop;
        int saved;  // "Language", or -1 for none
        const char* loading;
    };
    // In the first two cases the saved language differs from the desktop's, so the right text
    // cannot come from the desktop by chance: 2 gives Korean on an English desktop, 0 gives
    // English on a Korean one. The third saves nothing and must follow the desktop.
    const Case cases[] = {
        {"en_US.UTF-8", 2, "로딩 중..."},
        {"ko_KR.UTF-8", 0, "Loading..."},
        {"zh_CN.UTF-8", -1, "加载中……"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        auto dir = test::MakeTempDir("logo");
        {
            auto options = test::TestOptions(dir);
            options.language = c.desktop;
            App app(options);
            SceneManager::ResetState();
            if (c.saved >= 0) PlayerPrefs::SetInt("Language", c.saved);
            SceneManager::LoadScene("Logo");
            // Just one frame: a text that was corrected on the second would fail here.
            app.Frame();
            GameObject* loading = GameObject::Find("Loading");
            ASSERT_NE(loading, nullptr);
            EXPECT_EQ(loading->GetComponent<UILabel>()->text, c.loading);
        }
        // The App lives in the inner block, so it is gone before its directory is removed.
        std::filesystem::remove_all(dir);
    }
}

// A web page draws the logo before it opens the saved data: the start-up objects come on the logo's
// second frame (the first drawn one comes before them), and from there on the run is the desktop's (the saved language, the flags, the start
// reported once, the logo kept for its sound and the game loaded once).
TEST(LogoLater, TheStartUpObjectsFollowTheFirstFrame) {
    auto dir = test::MakeTempDir("logo-later");
    auto options = test::TestOptions(dir);
    options.language = "en_US.UTF-8";
    {
        // This first run only saves the choices. It must end before the second App opens the same
        // directory.
        App app(options);
        PlayerPrefs::SetInt("Language", 2);  // Korean, chosen in an earlier run
        PlayerPrefs::SetInt("HideAdmob", 1);
    }
    {
        App app(options);
        SceneManager::ResetState();
        // Has to be set before the logo scene is built.
        SetStartupObjectsAfterFirstFrame(true);
        SceneManager::LoadScene("Logo");
        SceneManager::CarryOutPendingLoad(app.world());  // as the page does: its first frame draws the logo
        app.Frame();
        GameObject* loading = GameObject::Find("Loading");
        ASSERT_NE(loading, nullptr);
        // Nothing in this second run has called PlayerPrefs so far, so a store found here would
        // have been opened by the start-up itself. Keep such calls below this check.
        EXPECT_EQ(app.Find<PrefsStore>(), nullptr) << "the first frame opened the saved data";
        EXPECT_EQ(GameObject::Find("GameAnalytics"), nullptr);
        EXPECT_EQ(loading->GetComponent<UILabel>()->text, "Loading...");  // the guess: the desktop's
        // Taken before the second frame, the one that brings the start-up objects, because the
        // logo's time is measured from there and not from the first drawn frame.
        const double start = Time::realtimeSinceStartup;
        app.Frame();
        EXPECT_NE(app.Find<PrefsStore>(), nullptr);
        EXPECT_EQ(loading->GetComponent<UILabel>()->text, "로딩 중...");
        EXPECT_EQ(PlayerPrefs::GetInt("HideAdmob", -1), 0);
        EXPECT_EQ(Analytics::CountDesignEvents("GameStart"), 1);
        EXPECT_TRUE(Analytics::initialized());
        EXPECT_EQ(Application::targetFrameRate, UnlockFPS::kFrameRate);
        const float length = GameObject::Find("LogoManager")->GetComponent<LogoManager>()->logoSound->length();
        while (SceneManager::activeSceneName() == "Logo" && Time::realtimeSinceStartup - start < 10.0) app.Frame();
        EXPECT_EQ(SceneManager::activeSceneName(), "Game");
        EXPECT_NEAR(Time::realtimeSinceStartup - start, length, 0.1);
        app.RunSeconds(1.0);
        EXPECT_EQ(Debug::Count("Load game scene!"), 1);
        // Asked again after the game scene has loaded: entering it must not report a second start.
        EXPECT_EQ(Analytics::CountDesignEvents("GameStart"), 1);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(StartupTest, EveryStartClearsTheAdvertFlagsAndReportsTheStart) {
    PlayerPrefs::SetInt("HideAdmob", 1);  // the banner was hidden in the last run
    PlayerPrefs::SetInt("ShowFirstAD", 1);
    world().BeginBuild();
    world().CreateObject("Initialize").AddComponent<Initialize>();
    // No frame is run after this, so the flags must be cleared and the start reported by the time
    // the build ends.
    world().EndBuild();
    EXPECT_EQ(PlayerPrefs::GetInt("HideAdmob", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("ShowFirstAD", -1), 0);
    EXPECT_TRUE(Analytics::HasDesignEvent("GameStart"));
}

TEST_F(StartupTest, OnlyOneObjectPerIdentifierAcrossSceneLoads) {
    // The builder runs on every load and makes both objects anew, so each later load brings a
    // second copy that has to give way.
    SceneManager::Register("StartupTest.Scene", [](World& w) {
        GameObject& kept = w.CreateObject("Kept");
        auto& a = kept.AddComponent<OnlyOneOfThisObject>();
        // The identifier is filled in after AddComponent has returned, so the component can
        // compare it only later.
        a.objectIdentifier = "kept";
        a.dontDestroyOnLoad = true;
        kept.AddComponent<AudioSource>();  // something that keeps working
        auto& b = w.CreateObject("Local").AddComponent<OnlyOneOfThisObject>();
        b.objectIdentifier = "local";
    });
    SceneManager::LoadScene("StartupTest.Scene");
    app().Frame();
    ASSERT_EQ(CountNamed("Kept"), 1);
    EXPECT_EQ(CountNamed("Local"), 1);
    // A handle turns false when its object goes, which a plain pointer would not. It proves that
    // the Kept counted below is the first one and not a replacement.
    Handle<GameObject> first = GameObject::Find("Kept");
    for (int load = 0; load < 2; ++load) {
        SceneManager::LoadScene("StartupTest.Scene");
        Frames(2);
        EXPECT_EQ(CountNamed("Kept"), 1);
        EXPECT_TRUE(first) << "the first copy survives";
        EXPECT_EQ(CountNamed("Local"), 0) << "its identifier stays taken after its scene went";
    }
    // Three loads make three copies of each; the first is accepted and the two later ones are
    // turned away, hence two messages for each identifier.
    EXPECT_EQ(Debug::Count("Only one of this object allow: kept Destroying... Kept"), 2);
    EXPECT_EQ(Debug::Count("Only one of this object allow: local Destroying... Local"), 2);
}

TEST_F(StartupTest, VersionDisplayFillsOnlyALabel) {
    world().BeginBuild();
    GameObject& withLabel = world().CreateObject("Version");
    UILabel& label = withLabel.AddComponent<UILabel>();
    withLabel.AddComponent<VersionDisplay>();
    // No label of its own: the labels around it (a child's, its parent's) are not its to fill.
    GameObject& parent = world().CreateObject("Panel");
    UILabel& parentLabel = parent.AddComponent<UILabel>();
    // The texts around the bare display are set before the build ends, so a display that filled
    // the wrong label would overwrite them.
    parentLabel.text = "title";
    GameObject& bare = world().CreateObject("Bare", &parent.transform());
    bare.AddComponent<VersionDisplay>();
    UILabel& childLabel = world().CreateObject("Caption", &bare.transform()).AddComponent<UILabel>();
    childLabel.text = "caption";
    world().EndBuild();
    EXPECT_EQ(label.text, Application::version());
    // Guards the comparison above, which would also hold if both the label and the version were
    // empty.
    EXPECT_FALSE(label.text.empty());
    // The display must not give itself a label either.
    EXPECT_EQ(bare.GetComponent<UILabel>(), nullptr);
    EXPECT_EQ(childLabel.text, "caption");
    EXPECT_EQ(parentLabel.text, "title");
}

TEST_F(StartupTest, PlatformControlRemovesObjectsMeantForOtherPlatforms) {
    world().BeginBuild();
    GameObject& wanted = world().CreateObject("Wanted");
    wanted.AddComponent<PlatformControl>();
    GameObject& unwanted = world().CreateObject("Unwanted");
    // The test expects to run as Linux: the object that keeps the default settings stays, and the
    // one with this platform switched off goes.
    unwanted.AddComponent<PlatformControl>().Linux = false;
    world().EndBuild();
    app().Frame();
    EXPECT_EQ(CountNamed("Wanted"), 1);
    EXPECT_EQ(CountNamed("Unwanted"), 0);
}

}  // namespace
}  // namespace sh

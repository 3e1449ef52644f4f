/*
 * Checks when the rating dialog comes up over the menus, what its stars and buttons do, and what
 * ends the asking. Two PlayerPrefs keys carry the state from launch to launch: a count, raised by
 * the first load of the game scene, and a done flag, set by a submit or a cancel. The dialog shows
 * from a count of three while the flag is unset. The tests set the keys or relaunch, press
 * controls, then read the keys, the analytics events, the opened URLs and the log.
 */
#include "ServicesFixture.h"
#include "scenes/GameScene.h"

namespace sh {
namespace {

using test::ServicesTest;

constexpr const char* kCount = "korvane_rating_play_session_count";
constexpr const char* kDone = "korvane_rating_done";

class RatingPanelTest : public ServicesTest {
  protected:
    // The game started for the n-th time on this data folder.
    void StartWithCount(int earlierLaunches) {
        // A done flag left by an earlier case on the same data folder would keep the dialog away.
        // The load adds one to the stored count, so passing 2 makes this the third launch, the
        // first that asks.
        PlayerPrefs::DeleteKey(kDone);
        PlayerPrefs::SetInt(kCount, earlierLaunches);
        LoadGame();
    }
    void Star(int n) { ClickControl("RatingDialog/Panel/Stars/Star" + std::to_string(n)); }
    void Submit() { ClickControl("RatingDialog/Panel/Submit"); }
};

TEST_F(RatingPanelTest, CountsLaunchesAndAsksFromTheThird) {
    for (int launch = 1; launch <= 4; ++launch) {
        // The first round uses the app the fixture already started. The count is left to build up
        // by itself, and launch 4 asks again because nobody answered at launch 3.
        if (launch > 1) Relaunch();
        Debug::ClearCapture();
        LoadGame();
        EXPECT_EQ(PlayerPrefs::GetInt(kCount), launch);
        EXPECT_TRUE(Debug::Contains("Rating::PlaySessionCount: " + std::to_string(launch)));
        const bool asked = launch >= 3;
        EXPECT_EQ(DialogShown(), asked) << "launch " << launch;
        // One event is expected at launch 4 as at launch 3, so the events are counted per launch.
        EXPECT_EQ(Analytics::CountDesignEvents("rate:show"), asked ? 1 : 0);
        // The menus beneath take no input while it is up.
        EXPECT_EQ(Camera()->enabled(), !asked);
        Click("MainMenu", "Arcade");
        EXPECT_EQ(GameManager::currentState == GameState::NotStart, asked) << "launch " << launch;
        // What a simulation says when it cannot start its round.
        EXPECT_EQ(WhatKeptTheRoundFromStarting(), asked ? "the rating dialog is open over the menus" : "");
    }
}

TEST_F(RatingPanelTest, ASceneReloadNeitherCountsNorAsksAgain) {
    StartWithCount(2);
    ASSERT_TRUE(DialogShown());
    SceneManager::LoadScene("Game");
    Frame();
    // Gives a dialog that comes up with a delay the time to show before the checks.
    Seconds(1.0);
    EXPECT_EQ(PlayerPrefs::GetInt(kCount), 3);
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(Analytics::CountDesignEvents("rate:show"), 1);
}

TEST_F(RatingPanelTest, SubmitWaitsForAStarAndTheLastStarChosenCounts) {
    StartWithCount(2);
    RatingPanel& r = *Rating();
    // With no star chosen this must leave both the dialog and the done flag as they were.
    Submit();
    EXPECT_TRUE(DialogShown());
    EXPECT_EQ(PlayerPrefs::GetInt(kDone), 0);
    Star(3);
    // Going down from three to one shows that the last choice replaces the earlier one even when
    // it is lower, and that stars 2 and 3 turn off again.
    Star(1);
    EXPECT_EQ(r.howManyStar, 1);
    ASSERT_EQ(r.buttons.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.buttons[i]->image()->color, i == 0 ? r.colorOn : r.colorOff) << i;
    EXPECT_TRUE(r.submitButton->interactable());
}

// On a phone the dialog answers a finger as it is lifted over a star, then over the submit button.
TEST_F(RatingPanelTest, OnAPhoneAFingerAnswersIt) {
    RelaunchOn(RuntimePlatform::Android);
    StartWithCount(2);
    ASSERT_TRUE(DialogShown());
    const auto finger = [&](const std::string& path, TouchPhase phase) {
        const GameObject* go = Under(path);
        // A failed assertion here returns from the lambda only; the test is marked as failed but
        // goes on.
        ASSERT_NE(go, nullptr) << path;
        Input::SetTouches({Touch{1, UIRoot::For(*go)->WorldToScreen(go->transform().position()), phase}});
        Frame();
        // The lifted finger is taken away after its frame, so the next frame does not see it end
        // again.
        if (phase == TouchPhase::Ended) Input::ClearTouches();
    };
    finger("RatingDialog/Panel/Stars/Star4", TouchPhase::Began);
    EXPECT_EQ(Rating()->howManyStar, 0) << "a finger put down has not chosen yet";
    finger("RatingDialog/Panel/Stars/Star4", TouchPhase::Ended);
    EXPECT_EQ(Rating()->howManyStar, 4);
    finger("RatingDialog/Panel/Submit", TouchPhase::Began);
    finger("RatingDialog/Panel/Submit", TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Analytics::CountDesignEvents("rate:submit:4star"), 1);
    EXPECT_FALSE(DialogShown());
}

struct SubmitCase {
    int stars;
    bool opensStore;
};

TEST_F(RatingPanelTest, SubmitsSendTheirStarsAndEndTheAsking) {
    // Both cases run on one data folder, so each begins with a relaunch and has its keys set
    // again.
    for (const SubmitCase c : {SubmitCase{3, false}, SubmitCase{5, true}}) {
        Relaunch();
        StartWithCount(2);
        Star(c.stars);
        Submit();
        const std::string what = std::to_string(c.stars) + " stars";
        EXPECT_EQ(Analytics::CountDesignEvents("rate:submit:" + std::to_string(c.stars) + "star"), 1) << what;
        EXPECT_EQ(PlayerPrefs::GetInt(kDone), 1) << what;
        if (c.opensStore) {
            ASSERT_EQ(Application::openedURLs().size(), 1u);
            EXPECT_EQ(Application::openedURLs()[0], std::string("appstream://") + Application::kAppId +
                                                        "?referrer=utm_source%3DratingPanel");
            EXPECT_TRUE(Debug::Contains("Url is opened"));
            // Closes by itself a second later, in real time even while the game is paused.
            Time::timeScale = 1e-11f;
            // The two waits stand on either side of the second: at 0.8 s the dialog is still up,
            // at 1.2 s it is gone. A delay in scaled time would have moved on by only about
            // 1.2e-11 s and left it open.
            Seconds(0.8);
            EXPECT_TRUE(DialogShown()) << what;
            Seconds(0.4);
            Time::timeScale = 1.0f;
        } else {
            EXPECT_TRUE(Application::openedURLs().empty()) << what;
        }
        EXPECT_FALSE(DialogShown()) << what;
        EXPECT_TRUE(Camera()->enabled()) << what;

        // Presses after the submit change nothing.
        RatingPanel& r = *Rating();
        // Shown again by hand, since the submit has closed it; the star count and the events must
        // stay as submitted.
        r.panel->SetActive(true);
        Star(2);
        Submit();
        EXPECT_EQ(r.howManyStar, c.stars) << what;
        EXPECT_EQ(Analytics::CountDesignEvents("rate:submit:2star"), 0) << what;
        EXPECT_EQ(Analytics::CountDesignEvents("rate:submit:" + std::to_string(c.stars) + "star"), 1) << what;

        // LoadGame is called without StartWithCount, which would delete the done flag this part
        // depends on. The count stays at the 3 that the case's own load left.
        Relaunch();
        Debug::ClearCapture();
        LoadGame();
        EXPECT_FALSE(DialogShown()) << what;
        EXPECT_TRUE(Debug::Contains("Rating is done. No need to ask for rating again."));
        EXPECT_EQ(PlayerPrefs::GetInt(kCount), 3) << "a done rating counts no more";
    }
}

TEST_F(RatingPanelTest, CancelEndsTheAskingLikeASubmit) {
    StartWithCount(2);
    ClickControl("RatingDialog/Panel/Cancel");
    EXPECT_FALSE(DialogShown());
    EXPECT_TRUE(Camera()->enabled());
    EXPECT_EQ(PlayerPrefs::GetInt(kDone), 1);
    // A cancel has its own event, so it can be told from a submit although both set the done flag.
    EXPECT_EQ(Analytics::CountDesignEvents("rate:cancelButtonClick"), 1);
    Relaunch();
    LoadGame();
    EXPECT_FALSE(DialogShown());
}

}  // namespace
}  // namespace sh

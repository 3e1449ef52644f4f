// An advert drawn over the round takes the press that closes it: nothing beneath it moves, on the
// frame of the press nor while the button stays down after the advert has gone.
#include "AdsGameFixture.h"
#include "platform/engine/Screen.h"
#include "platform/input/Input.h"
#include "round/GameManager.h"

namespace sh {
namespace {

class AdvertInputTest : public test::AdsGameTest {
  protected:
    Vector3 Gloves() const { return GameObject::FindWithTag("Gloves")->transform().position(); }
    // A ball may nudge the gloves; a press that reached them would carry them to the close control.
    static bool Stayed(const Vector3& now, const Vector3& before) {
        return glm::distance(now, before) < 0.05f;
    }
    void Press(float x, float y) {
        Input::MoveMouse(x, y);
        Input::SetMouseButton(0, true);
    }
    void Release() {
        Input::SetMouseButton(0, false);
        Frame();
    }
};

TEST_F(AdvertInputTest, ThePressThatClosesAnAdvertMovesNothingBeneathIt) {
    sdk().settings().onScreen = true;  // as in a window
    sdk().settings().closesByItself = false;
    LoadGame();
    Click("MainMenu", "Arcade");
    Seconds(2.5);
    ASSERT_EQ(GameManager::currentState, GameState::Playing);
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);

    for (const bool video : {false, true}) {
        const char* what = video ? "rewarded video" : "full-screen advert";
        Press(w * 0.5f, h * 0.5f);  // the gloves to the middle
        Frames(3);
        Release();
        const Vector3 before = Gloves();
        if (video) {
            ASSERT_TRUE(VideoReady()) << what;
            sdk().ShowRewardedAd(units.rewardedUnit);
        } else {
            ASSERT_TRUE(sdk().IsInterstitialReady(units.fullScreenUnit)) << what;
            sdk().ShowInterstitial(units.fullScreenUnit);
        }
        Seconds(3.5);  // the close control wakes
        ASSERT_TRUE(sdk().closeActive()) << what;
        const Rect close = AdMediation::CloseRect(Screen::width, Screen::height);
        Press(close.x + close.width * 0.5f, h - (close.y + close.height * 0.5f));
        Frame();
        EXPECT_FALSE(sdk().showing()) << what << " did not close";
        EXPECT_TRUE(Stayed(Gloves(), before)) << what << ": the gloves followed the press that closed it";
        Frames(10);  // held after the advert has gone
        EXPECT_TRUE(Stayed(Gloves(), before)) << what << ": the held button reached the round";
        Input::MoveMouse(w * 0.1f, h * 0.3f);  // and dragged
        Frames(10);
        EXPECT_TRUE(Stayed(Gloves(), before)) << what << ": the drag reached the round";
        Release();
        Frames(3);
        EXPECT_TRUE(Stayed(Gloves(), before)) << what;
        EXPECT_EQ(GameManager::currentState, GameState::Playing) << what;

        // The next press is the round's again.
        Press(w * 0.8f, h * 0.5f);
        Frames(3);
        EXPECT_GT(Gloves().x, before.x + 0.3f) << what << ": the round lost its input";
        Release();
        Seconds(1.0);  // the next advert loads
    }
}

}  // namespace
}  // namespace sh

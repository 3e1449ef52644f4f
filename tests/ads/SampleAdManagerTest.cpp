/*
 * Runs SampleAdManager first in its own scene, where its calls reach the adverts, and then on a
 * bare object with no handlers beside it. In the scene the test plays the network, so an advert
 * stays up until DeliverHidden closes it, and the order of calls decides which request gets
 * through.
 */
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "ads/SampleAdManager.h"
#include "platform/engine/World.h"
#include "platform/prefs/PlayerPrefs.h"

namespace sh {
namespace {

using test::AdsTest;

TEST_F(AdsTest, TheSampleSceneReachesEveryHandlerWithoutAnyRule) {
    PlayerPrefs::SetInt("RemoveAD", 1);  // the sample knows nothing of removal or cooldown
    SceneManager::LoadScene("AdTest");
    Frames(1);
    auto* sample = GameObject::Find("Ads")->GetComponent<SampleAdManager>();
    ASSERT_NE(sample, nullptr);
    Ready();
    Debug::ClearCapture();
    sample->ShowAD();
    sample->ShowRewardVideo();  // the stand-in shows one advert at a time
    // The full-screen advert is still up, so the video request made after it shows nothing; the
    // same request succeeds further down, once the screen is free.
    EXPECT_EQ(sdk().fullScreenShown(), 1);
    sdk().DeliverHidden(units.fullScreenUnit);
    EXPECT_TRUE(Debug::Contains("Ad shown SUCCESSFULLY"));
    sample->FetchAD();
    EXPECT_EQ(sdk().StateOf(units.fullScreenUnit), AdMediation::UnitState::Loading);
    sdk().DeliverLoaded(units.fullScreenUnit);
    sample->ShowAD();
    EXPECT_EQ(sdk().fullScreenShown(), 2);  // no cooldown
    sdk().DeliverHidden(units.fullScreenUnit);
    sample->ShowRewardVideo();
    EXPECT_EQ(sdk().videosShown(), 1);
    sample->ShowBanner();
    EXPECT_TRUE(BannerVisible());
    sample->HideBanner();
    EXPECT_FALSE(BannerVisible());
}

TEST_F(AdsTest, TheSampleWithoutHandlersLogsTheThreeMissingOnesAndDoesNothing) {
    Debug::ClearCapture();
    auto& sample = world().CreateObject("Sample").AddComponent<SampleAdManager>();
    // The capture was emptied just before, so these lines come from adding the component.
    EXPECT_EQ(Debug::lines().size(), 3u);
    sample.ShowAD();
    sample.ShowRewardVideo();
    sample.ShowBanner();
    EXPECT_EQ(sdk().fullScreenShown() + sdk().videosShown(), 0);
}

}  // namespace
}  // namespace sh

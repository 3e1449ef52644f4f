#pragma once
// The advert manager on its object with the real adapters, over the ad-mediation stand-in driven by
// hand: nothing answers until the test delivers the notification.
#include <string>

#include "TestApp.h"
#include "ads/AD.h"
#include "ads/AdSettings.h"
#include "ads/MaxAdImpl.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/Analytics.h"
#include "scenes/AdsScene.h"

namespace sh::test {

class AdsTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        sdk().settings().manual = true;
        Frames(1);  // a moment after launch: the first request then passes the cooldown
    }
    AdMediation& sdk() { return AdMediation::Current(); }

    AD& Build(bool debug = false) {
        GameObject& go = BuildAdManager(world(), debug);
        return *go.GetComponent<AD>();
    }
    // The service reports ready and both units get an advert.
    void Ready() {
        sdk().DeliverSdkInitialized();
        sdk().DeliverLoaded(units.fullScreenUnit);
        sdk().DeliverLoaded(units.rewardedUnit);
    }
    bool BannerVisible() { return sdk().IsBannerVisible(units.bannerUnit); }
    // The player watches the shown video to its end and closes it.
    void WatchVideo() {
        sdk().DeliverRewardReceived(units.rewardedUnit);
        sdk().DeliverHidden(units.rewardedUnit);
    }
    float ResourceAmount(const std::string& itemId) const {
        for (const AnalyticsEvent& e : Analytics::events()) {
            if (e.kind == AnalyticsEvent::Kind::Resource && e.itemId == itemId) return e.amount;
        }
        return -1.0f;
    }

    AdSettings units = AdSettings::FromDeployment();
};

}  // namespace sh::test

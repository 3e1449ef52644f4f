#pragma once
// The whole Game scene with its advert manager, over a quick stand-in network that always fills:
// adverts close by themselves after their length, as headless adverts do.
#include <string>

#include "ads/AD.h"
#include "ads/AdSettings.h"
#include "menus/MenuSceneFixture.h"
#include "platform/engine/Debug.h"
#include "platform/sdk/AdMediation.h"

namespace sh::test {

class AdsGameTest : public MenuSceneTest {
  protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        QuickNetwork();
    }
    void QuickNetwork() {
        AdMediationSettings& s = sdk().settings();
        s.startupDelay = 0.2;
        s.loadLatency = 0.1;
        s.fillRate = 1.0;
    }
    AdMediation& sdk() { return AdMediation::Current(); }
    bool BannerVisible() { return sdk().IsBannerVisible(units.bannerUnit); }
    bool VideoReady() { return sdk().IsRewardedAdReady(units.rewardedUnit); }
    GameObject* Under(GameObject* parent, const std::string& name) const {
        if (!parent) return nullptr;
        Transform* t = parent->transform().Find(name);
        return t ? &t->gameObject() : nullptr;
    }

    AdSettings units = AdSettings::FromDeployment();
};

}  // namespace sh::test

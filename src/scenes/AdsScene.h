#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "scenes/GameScene.h"

namespace sh {

// The advert manager's object: AD with the four adapters of the ad-mediation service. The
// debug mode comes from the deployment settings ("ads.debug").
GameObject& BuildAdManager(World& world);
GameObject& BuildAdManager(World& world, bool debugMode);

// The advert manager, and the reward and banner controls on the menus' buttons. Run after BuildMenus.
void BuildAds(World& world, GameSceneRefs& refs);

// Simulations and tests may go without adverts: no manager is built while this is false.
struct AdsSceneOptions {
    static inline bool enabled = true;
};

}  // namespace sh

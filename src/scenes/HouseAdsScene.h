#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "scenes/GameScene.h"

namespace sh {

class PanelControl;
class KVADPlugin;

// The house-advert plugin on its own UI layer, which survives scene loads: the advert panel (the
// picture to click, the reward, a close control) drawn over the menus. Built before the menus, whose
// open button subscribes to it.
KVADPlugin& BuildHouseAds(World& world, GameSceneRefs& refs);

// The open button of the main menu, flying in and out with `panel`; shown only while the advert is ready.
GameObject& AddHouseAdsButton(World& world, GameObject& mainMenu, PanelControl& panel);

// Shrinks the advert panel on a screen too narrow for it (a phone held upright).
class KVADPanelFit : public Component {
  public:
    float width = 1000.0f;  // UI units the panel needs across
    void OnEnable() override { Update(); }
    void Update() override;
};

// Where the pieces stand, in UI units (for tests that click them).
struct HouseAdsLayout {
    // The open button keeps to the top right corner; these are its place on a 16:9 screen.
    static constexpr float kButtonX = 500.0f, kButtonY = 230.0f;
    static constexpr float kButtonInX = 140.0f, kButtonDown = 130.0f;
    static constexpr float kPictureX = 0.0f, kPictureY = 20.0f;
    static constexpr float kCloseX = 455.0f, kCloseY = 285.0f;
    static constexpr int kDepth = 120;  // above the menus and their overlays
};

}  // namespace sh

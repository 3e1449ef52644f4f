/*
 * Builds the house advert as a UI root of its own with a panel that starts hidden, and separately
 * the main menu's button for it. The picture, the close control and the back key all end in the
 * plugin's DoClick or DoClose. The panel's pieces are layered by depth counted up from one base
 * value, and a small component scales them together by scaling the panel they hang under.
 */
#include "scenes/HouseAdsScene.h"

#include <algorithm>
#include "houseads/KVADButtons.h"
#include "houseads/KVADPlugin.h"
#include "menus/PanelControl.h"
#include "menus/UIElementControl.h"

#include "platform/ui/CanvasButton.h"
#include "platform/ui/CanvasImage.h"
#include "platform/ui/UIAnchor.h"
#include "platform/ui/UIBoxCollider.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UILocalize.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "scenes/SceneParts.h"
#include "services/ServicesBackKey.h"

namespace sh {
namespace {

using L = HouseAdsLayout;
const Color kShade{0.0f, 0.0f, 0.0f, 0.7f};
const Color kCard{0.08f, 0.12f, 0.3f, 0.96f};
const Color kGold{1.0f, 0.84f, 0.2f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kClose{0.85f, 0.2f, 0.2f, 1.0f};
const Color kGift{0.9f, 0.3f, 0.55f, 1.0f};

UISprite& AddSprite(GameObject& go, float w, float h, const Color& color, int depth, UISpriteKind kind) {
    auto& s = go.AddComponent<UISprite>();
    s.kind = kind;
    s.width = w;
    s.height = h;
    s.color = color;
    s.depth = depth;
    s.cornerRadius = 18.0f;
    return s;
}

}  // namespace

// Scales down but never up: with 800 visible units the 1000-unit panel gets 0.8, with 1280 it
// stays at 1. OnEnable runs this too, so the panel is fitted as soon as it is shown. Without a
// root the last scale is kept.
void KVADPanelFit::Update() {
    const UIRoot* root = UIRoot::For(gameObject());
    if (!root) return;
    const float scale = std::min(1.0f, root->visibleRect().width / width);
    if (transform().localScale().x != scale) transform().SetLocalScale(Vector3(scale, scale, 1.0f));
}

KVADPlugin& BuildHouseAds(World& world, GameSceneRefs& refs) {
    world.BeginBuild();
    GameObject& root = world.CreateObject("KVADPlugin");
    root.AddComponent<UIRoot>();
    root.AddComponent<UIPanel>().depth = 10;
    auto& plugin = root.AddComponent<KVADPlugin>();
    // The callbacks below outlive this function, so they capture this handle by value and test it
    // before each call.
    Handle<KVADPlugin> handle(&plugin);

    GameObject& panel = Node(world, root, "Panel", {0.0f, 0.0f, 0.0f});
    panel.AddComponent<KVADPanelFit>();
    // The shade takes every click around the card, so nothing under the panel reacts.
    GameObject& shade = Node(world, panel, "Shade", {0.0f, 0.0f, 0.0f});
    // The shade shrinks with the panel, so it needs the spare size: 500 visible units give a scale
    // of 0.5 and a shade 2000 wide, still four times the screen's width.
    AddSprite(shade, 4000.0f, 4000.0f, kShade, L::kDepth, UISpriteKind::Solid);
    shade.AddComponent<UIBoxCollider>();
    AddSprite(Node(world, panel, "Card", {0.0f, -10.0f, 0.0f}), 980.0f, 640.0f, kCard, L::kDepth + 1,
              UISpriteKind::Rounded);

    GameObject& picture = Node(world, panel, "Picture", {L::kPictureX, L::kPictureY, 0.0f});
    AddSprite(picture, 880.0f, 480.0f, kWhite, L::kDepth + 2, UISpriteKind::Solid);
    auto& image = picture.AddComponent<CanvasImage>();
    image.maxWidth = 880.0f;
    image.maxHeight = 480.0f;
    picture.AddComponent<UIBoxCollider>();
    picture.AddComponent<CanvasButton>().AddListener([handle] {
        if (handle) handle->DoClick();
    });

    GameObject& reward = Node(world, panel, "Reward", {0.0f, -265.0f, 0.0f});
    ShadowLabel(reward, 48, kGold, L::kDepth + 3, 400.0f);
    reward.AddComponent<UpdateTextKVADRewardAmt>();

    // Overlaps the picture's corner: its left edge is at 455 - 38 = 417 while the picture reaches
    // 440. The higher depth keeps the control drawn on top.
    GameObject& close = Node(world, panel, "Close", {L::kCloseX, L::kCloseY, 0.0f});
    AddSprite(close, 76.0f, 76.0f, kClose, L::kDepth + 4, UISpriteKind::Rounded);
    close.AddComponent<UIBoxCollider>();
    close.AddComponent<UIButton>();
    close.AddComponent<CanvasButton>().AddListener([handle] {
        if (handle) handle->DoClose();
    });
    ShadowLabel(Node(world, close, "X", {0.0f, 0.0f, 0.0f}), 44, kWhite, L::kDepth + 5, 70.0f).text = "X";

    // The back key closes only the panel, never the menus' quit dialog beneath it.
    panel.AddComponent<ServicesBackKey>().close = [handle] {
        if (handle) handle->DoClose();
    };
    plugin.adImage = &image;
    plugin.panel = &panel;
    // Only the panel is switched off. The plugin sits on the root, which stays active while the
    // panel is closed.
    panel.SetActive(false);
    world.EndBuild();
    (void)refs;
    return plugin;
}

// The button is two objects: the outer one holds the click area, the scripts and the movement, the
// inner one what the player sees. The visible part can thus be switched off while the script on
// the outer object stays active.
GameObject& AddHouseAdsButton(World& world, GameObject& mainMenu, PanelControl& panel) {
    GameObject& control = Node(world, mainMenu, "HouseAd", {L::kButtonX, L::kButtonY, 0.0f});
    auto& area = control.AddComponent<UIBoxCollider>();
    area.size = Vector2(240.0f, 120.0f);
    GameObject& visible = Node(world, control, "Button", {0.0f, 0.0f, 0.0f});
    AddSprite(visible, 240.0f, 120.0f, kGift, 60, UISpriteKind::Rounded);
    ShadowLabel(Node(world, visible, "Caption", {0.0f, 25.0f, 0.0f}), 30, kWhite, 61, 220.0f);
    // Finds the node made just above by its name, so the two strings must change together.
    visible.transform().Find("Caption")->gameObject().AddComponent<UILocalize>().key = "Menu/Free Gift";
    GameObject& amount = Node(world, visible, "Amount", {0.0f, -25.0f, 0.0f});
    ShadowLabel(amount, 36, kGold, 61, 220.0f);
    amount.AddComponent<UpdateTextKVADRewardAmtNGUI>();
    control.AddComponent<KVADButtonNGUI>().theTargetButton = &visible;

    auto& anchor = control.AddComponent<UIAnchor>();
    anchor.anchor = {1.0f, 1.0f};
    // Agrees with the position given to Node on a 16:9 screen: a corner at (640, 360) less 140 and
    // 130 gives (500, 230). Change the four layout constants together.
    anchor.offset = {-L::kButtonInX, -L::kButtonDown};
    anchor.Apply();
    auto& e = control.AddComponent<UIElementControl>();
    e.moveStyle = UIMoveStyle::FlyInOut;
    e.direction = UIMoveDirection::Right;
    e.showTime = 0.45f;
    e.showDelayTime = 0.12f;
    e.hideDelayTime = 0.0f;
    // Joining this list is what ties the button to the main menu's own showing and hiding.
    panel.elements.push_back(&e);
    return control;
}

}  // namespace sh

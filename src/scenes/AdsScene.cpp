/*
 * Puts the advert components into a world: a manager object with its adapters, advert buttons on
 * the existing menus, and a separate scene for trying adverts by hand. BuildAds creates the
 * manager first, then finds menu objects by path under the UI root, so the menus must exist before
 * it runs. A menu object that is not found is skipped. The house promotions are worked out later,
 * when the mediation calls the function it was given.
 */
#include "scenes/AdsScene.h"

#include <string>
#include <string_view>

#include "ads/AD.h"
#include "ads/AdSettings.h"
#include "ads/BtnFreeReward.h"
#include "ads/MaxAdImpl.h"
#include "ads/RewardButtons.h"
#include "ads/SampleAdManager.h"
#include "platform/engine/Statics.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/UIBoxCollider.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UILocalize.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "scenes/ButtonArt.h"
#include "scenes/MenuScene.h"
#include "scenes/StoreScene.h"

namespace sh {
namespace {

constexpr int kDepth = 61;  // with the menus
const Color kWarm{0.95f, 0.55f, 0.15f, 1.0f};
const Color kGrey{0.4f, 0.42f, 0.48f, 1.0f};

// Descends one name at a time: "QuitDialog" takes one step, "Menus/MainMenu/Settings" three. A
// name that is not found ends the walk with null, and an empty path gives the root itself.
GameObject* FindUnder(GameObject& root, std::string_view path) {
    Transform* t = &root.transform();
    while (t && !path.empty()) {
        const size_t slash = path.find('/');
        t = t->Find(path.substr(0, slash));
        // The test for npos matters: npos + 1 wraps to 0, so the last name would be searched for
        // again beneath itself.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return t ? &t->gameObject() : nullptr;
}

GameObject& Caption(World& world, GameObject& parent, const std::string& name, const std::string& term,
                    int fontSize, float width) {
    GameObject& go = world.CreateObject(name, &parent.transform());
    auto& l = go.AddComponent<UILabel>();
    l.fontSize = fontSize;
    l.color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    // One above the button's sprite, so the text is drawn over it.
    l.depth = kDepth + 1;
    l.width = width;
    l.height = static_cast<float>(fontSize) * 1.3f;
    l.effect = UILabelEffect::Shadow;
    // Without a term the label gets no translation, and its text is left to whoever holds it.
    if (!term.empty()) go.AddComponent<UILocalize>().key = term;
    return go;
}

// Builds only the look and the touch area; the caller adds the component that acts on a click.
GameObject& SmallButton(World& world, GameObject& parent, const std::string& name, Vector3 pos, Vector2 size,
                        const Color& color) {
    GameObject& go = world.CreateObject(name, &parent.transform());
    go.transform().SetLocalPosition(pos);
    auto& s = go.AddComponent<UISprite>();
    s.kind = UISpriteKind::Rounded;
    s.width = size.x;
    s.height = size.y;
    s.color = color;
    s.depth = kDepth;
    s.cornerRadius = 18.0f;
    go.AddComponent<UIBoxCollider>();
    // The menus' look: darker under the pointer, never paler, so the caption stays readable.
    auto& button = go.AddComponent<UIButton>();
    // Only the colour is scaled and alpha is kept: a red of 0.95 becomes 0.779 under the pointer
    // and about 0.618 when pressed.
    button.hover = Color(Vector3(color) * 0.82f, color.a);
    button.pressed = Color(Vector3(color) * 0.65f, color.a);
    DressButton(world, go, size, color, kDepth);
    return go;
}

// A stand-in button of the menus takes its real component.
template <class T>
void Take(GameObject* button) {
    if (!button) return;
    // The old action is emptied, so one click does not run both it and the new component.
    if (auto* stand = button->GetComponent<UIClickAction>()) stand->onClick = nullptr;
    button->AddComponent<T>();
}

// A negative price means owned without any purchase; a price of 0 does not. Otherwise the saved
// key, such as "BoughtGlovesRed", must hold 1, and a missing key reads as 0.
bool Owned(const CatalogueItem& item) {
    return item.price < 0.0f || PlayerPrefs::GetInt("Bought" + item.name, 0) == 1;
}

// The house network promotes the store's things the player has not got: new balls while a ball is
// still for sale, the red gloves until they are bought, a kicker while one is for sale.
std::vector<AdPromotion> StorePromotions() {
    bool ballForSale = false, redGlovesForSale = false, kickerForSale = false;
    for (const CatalogueItem& item : store::Catalogue()) {
        if (Owned(item)) continue;
        ballForSale = ballForSale || item.kind == ProductKind::Model;
        // Matched by name, so other gloves still for sale promote nothing.
        redGlovesForSale = redGlovesForSale || item.name == "GlovesRed";
        kickerForSale = kickerForSale || item.kind == ProductKind::Player;
    }
    // With only the red gloves left to buy, the list holds the gloves entry alone; with everything
    // owned it is empty.
    std::vector<AdPromotion> out;
    if (ballForSale) out.push_back({"Ads/Promo Ball", 0});
    if (redGlovesForSale) out.push_back({"Ads/Promo Gloves", 1});
    if (kickerForSale) out.push_back({"Ads/Promo Kicker", 2});
    return out;
}

}  // namespace

GameObject& BuildAdManager(World& world) {
    return BuildAdManager(world, AdSettings::FromDeployment().debug);
}

GameObject& BuildAdManager(World& world, bool debugMode) {
    // The function is handed over, not its result, so each call sees the purchases saved by then.
    AdMediation::Current().promotions = &StorePromotions;
    world.BeginBuild();  // the adapters must be there when the manager looks for them
    GameObject& go = world.CreateObject("AD");
    go.AddComponent<MaxAdImpl>();
    go.AddComponent<MaxBannerImpl>();
    go.AddComponent<MaxInterstitialImpl>();
    go.AddComponent<MaxRewardVideoImpl>();
    go.AddComponent<AD>().isDebugAdOn = debugMode;
    world.EndBuild();
    return go;
}

void BuildAds(World& world, GameSceneRefs& refs) {
    if (!AdsSceneOptions::enabled) return;
    BuildAdManager(world);
    // The manager is already built here; only the buttons need a UI root.
    if (!refs.uiRoot) return;
    GameObject& ui = *refs.uiRoot;
    world.BeginBuild();
    Take<BtnShowFreeCoins>(FindUnder(ui, "Menus/MainMenu/FreeCoins"));
    Take<BtnFreeCoinsBack>(FindUnder(ui, "Menus/FreeCoinsMenu/Back"));
    Take<BtnRewardVideo>(FindUnder(ui, "Menus/FreeCoinsMenu/WatchVideo"));
    // Two menus have a WatchVideo button, so the full path decides which reward each one gets.
    Take<BtnDoubleReward>(FindUnder(ui, "Menus/DoubleRewardMenu/WatchVideo"));

    // The free reward rides above the free-coins button, so it flies with it.
    if (GameObject* free = FindUnder(ui, "Menus/MainMenu/FreeCoins")) {
        GameObject& reward =
            SmallButton(world, *free, "FreeReward", {0.0f, 90.0f, 0.0f}, {230.0f, 72.0f}, kWarm);
        GameObject& timer = Caption(world, reward, "Timer", "", 30, 210.0f);
        GameObject& claim = Caption(world, reward, "Claim", "Menu/Free Reward", 26, 210.0f);
        auto& b = reward.AddComponent<BtnFreeReward>();
        b.freeclicktimer = timer.GetComponent<UILabel>();
        b.freeclickclaimtext = claim.GetComponent<UILabel>();
    }
    // Hiding the banner for the run sits above the settings button.
    if (GameObject* gear = FindUnder(ui, "Menus/MainMenu/Settings")) {
        GameObject& hide =
            SmallButton(world, *gear, "HideBanner", {0.0f, 90.0f, 0.0f}, {230.0f, 72.0f}, kGrey);
        Caption(world, hide, "Caption", "Menu/Hide Banner", 26, 210.0f);
        hide.AddComponent<BtnHideAdmob>();
    }
    // The quit dialog brings the banner back while it asks.
    if (GameObject* quit = FindUnder(ui, "QuitDialog")) quit->AddComponent<ShowBanner>();
    world.EndBuild();
}

// ---- a scene to try the adverts by hand -----------------------------------------------------------

void BuildAdTestScene(World& world) {
    world.BeginBuild();
    GameObject& go = world.CreateObject("Ads");
    go.AddComponent<MaxAdImpl>();
    go.AddComponent<MaxBannerImpl>();
    go.AddComponent<MaxInterstitialImpl>();
    go.AddComponent<MaxRewardVideoImpl>();
    auto& sample = go.AddComponent<SampleAdManager>();
    GameObject& ui = world.CreateObject("UI Root");
    ui.AddComponent<UIRoot>();
    ui.AddComponent<UICamera>();
    // The clicks hold a handle, not a reference, so a click after the manager is gone does
    // nothing.
    Handle<SampleAdManager> h(&sample);
    struct Entry {
        const char* name;
        void (SampleAdManager::*fn)();
    };
    const Entry entries[] = {{"Fetch", &SampleAdManager::FetchAD},
                             {"Show", &SampleAdManager::ShowAD},
                             {"Video", &SampleAdManager::ShowRewardVideo},
                             {"ShowBanner", &SampleAdManager::ShowBanner},
                             {"HideBanner", &SampleAdManager::HideBanner}};
    // Rows start at 200 and step down by 90 to -160; at 70 high, they leave gaps of 20.
    float y = 200.0f;
    for (const Entry& e : entries) {
        GameObject& b = SmallButton(world, ui, e.name, {0.0f, y, 0.0f}, {300.0f, 70.0f}, kWarm);
        Caption(world, b, "Caption", "", 30, 280.0f).GetComponent<UILabel>()->text = e.name;
        // Copied out because the entries array is local and gone by the time a button is clicked.
        auto fn = e.fn;
        b.AddComponent<UIClickAction>().onClick = [h, fn] {
            if (h) (h.get()->*fn)();
        };
        y -= 90.0f;
    }
    world.EndBuild();
}

static SceneRegistrar g_adTestScene("AdTest", &BuildAdTestScene);

// Adverts are on again after every reset of the statics, so code that wants them off must switch
// them off after it and before BuildAds.
static void ResetAdsSceneOptions() {
    AdsSceneOptions::enabled = true;
}
SH_REGISTER_STATICS(&ResetAdsSceneOptions);

}  // namespace sh

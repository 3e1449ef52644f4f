/*
 * Puts the Game scene together by running one builder per subsystem over a shared set of
 * references, then wires the results into the round. Each builder adds its objects to the world
 * and may leave in the references what a later builder or the final wiring needs, so the order of
 * the calls matters. The references are a local of the scene builder, so what must outlast the
 * build has to be copied into components. A separate diagnostic reads the live world to say why a
 * click on a mode button did not begin a round.
 */
#include "scenes/GameScene.h"

#include "menus/GameSettings.h"
#include "platform/engine/App.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UIRoot.h"
#include "round/DataManager.h"
#include "round/GameManager.h"
#include "round/StateHandlers.h"
#include "scenes/AdsScene.h"
#include "scenes/BallScene.h"
#include "scenes/FeedbackScene.h"
#include "scenes/HouseAdsScene.h"
#include "scenes/MenuScene.h"
#include "scenes/PitchScene.h"
#include "scenes/ServicesScene.h"
#include "startup/CheatMaster.h"

namespace sh {

// Later callers get the object the first one stored, so one build has one root and one UI camera
// whichever builder asks first.
GameObject& EnsureUiRoot(World& world, GameSceneRefs& refs) {
    if (!refs.uiRoot) {
        GameObject& root = world.CreateObject("UI Root");
        root.AddComponent<UIRoot>();
        root.AddComponent<UICamera>();
        refs.uiRoot = &root;
    }
    return *refs.uiRoot;
}

void BuildRoundObjects(World& world, GameSceneRefs& refs) {
    GameObject& settings = world.CreateObject("GameSettings");
    settings.AddComponent<GameSettings>();
    world.CreateObject("DataManager").AddComponent<DataManager>();
    GameObject& gm = world.CreateObject("GameManager");
    gm.AddComponent<GameManager>();
    gm.AddComponent<NotStartState>();
    refs.playingState = &gm.AddComponent<PlayingState>();
    gm.AddComponent<PauseState>();
    gm.AddComponent<OverState>();
    gm.AddComponent<PlayAnimationState>();
    gm.AddComponent<CheatMaster>();
    refs.gameManager = &gm;
}

void BuildGameScene(World& world) {
    GameSceneRefs refs;
    BuildRoundObjects(world, refs);
    BuildPitchAndKeeper(world, refs);
    BuildBallSpawners(world, refs);
    BuildFeedback(world, refs);
    BuildHouseAds(world, refs);  // before the menus: their open button subscribes to it
    BuildMenus(world, refs);
    BuildAds(world, refs);
    BuildServices(world, refs);
    // What the round hands the spawners and the head-up display.
    PlayingState& playing = *refs.playingState;
    // Copied last because these references are still empty when BuildRoundObjects makes the
    // component.
    playing.mySoccerManagerArcade = refs.arcadeSpawner;
    playing.mySoccerManagerEndless = refs.endlessSpawner;
    playing.lifeLabel = refs.lifeLabel;
    playing.levelBar = refs.levelBar;
}

// The first match wins, from named covers to adverts to dead input. The last answer is what
// remains when none of them applies.
std::string WhatKeptTheRoundFromStarting() {
    if (GameManager::currentState != GameState::NotStart) return "";
    struct Cover {
        const char* parent;  // null: the object itself is the cover
        const char* name;
        const char* what;
    };
    static constexpr Cover kCovers[] = {
        {"RatingDialog", "Panel", "the rating dialog is open over the menus"},
        {"KVADPlugin", "Panel", "the house advert is open over the menus"},
        {nullptr, "ServicesPanel", "the services panel is open over the menus"},
        {nullptr, "QuitDialog", "the quit dialog is open over the menus"},
    };
    for (const Cover& c : kCovers) {
        for (const auto& go : World::Current().objects()) {
            // Two covers share the name "Panel", so the parent decides. An open house advert
            // matches the first row by name, but its parent is KVADPlugin and not RatingDialog, so
            // the search goes on to the second row.
            if (go->isDestroying() || !go->activeInHierarchy() || go->name != c.name) continue;
            const Transform* parent = go->transform().parent();
            if (!c.parent || (parent && parent->gameObject().name == c.parent)) return c.what;
        }
    }
    if (const AdMediation* ads = App::Current().Find<AdMediation>(); ads && ads->showing())
        return "an advert covers the screen";
    for (const auto& go : World::Current().objects()) {
        const UICamera* cam = go->activeInHierarchy() ? go->GetComponent<UICamera>() : nullptr;
        if (cam && !cam->enabled()) return "the menus take no input";
    }
    return "the click did not reach the mode button";
}

static SceneRegistrar g_gameScene("Game", &BuildGameScene);

}  // namespace sh

#pragma once
#include <string>

// The Game scene is put together from one builder per subsystem; they hand each other references here.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace sh {

class PlayingState;

struct GameSceneRefs {
    Handle<GameObject> gameManager;
    PlayingState* playingState = nullptr;  // valid while the scene is being built
    Handle<GameObject> mainCamera;
    Handle<GameObject> gloves;
    Handle<GameObject> spawnPoint;
    Handle<GameObject> uiRoot;
    Handle<GameObject> labelParent;
    Handle<GameObject> lifeLabel;
    Handle<GameObject> levelBar;
    Handle<GameObject> hud;  // the head-up display's group, shown and hidden with the playing menu
    Handle<Component> arcadeSpawner;
    Handle<Component> endlessSpawner;
};

// The UI root (with its UI camera) the builders put their widgets under: made by the first that needs it.
GameObject& EnsureUiRoot(World& world, GameSceneRefs& refs);

// The round's managers: game manager and state handlers, player data, settings, developer keys.
void BuildRoundObjects(World& world, GameSceneRefs& refs);

// The whole Game scene (registered as "Game").
void BuildGameScene(World& world);

// After a click on a mode button: empty when the round began, otherwise what kept it from starting
// (a dialog or an advert over the menus, or a click that did not reach the button).
std::string WhatKeptTheRoundFromStarting();

}  // namespace sh

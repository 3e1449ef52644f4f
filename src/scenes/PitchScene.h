#pragma once
// The pitch, the goal frame, the keeper's gloves and the main camera of the Game scene.
#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/World.h"
#include "scenes/GameScene.h"

namespace sh {

namespace pitch {
// Reference geometry the goal-frame and glove formulas rely on.
inline const Vector3 kCameraPosition{0.0f, 1.35f, -2.8f};
float CameraFieldOfView();  // vertical, degrees: 2.7 units of height in the goal plane
inline const Vector3 kSpawnPoint{0.0f, 0.11f, 11.0f};
inline const Vector3 kGlovesStart{0.0f, 1.0f, 0.0f};
constexpr int kGroundLayer = 0;
constexpr int kGoalLayer = 8;       // goal frame, gloves and their triggers
constexpr int kFakeBallLayer = 12;  // touches the ground only

// The glove models, indexed by the Gloves selection.
// `alpha` below 1 makes them see-through (in play); the store shows them solid.
std::vector<PrefabRef> MakeGloveModels(float alpha = 1.0f);
PrefabRef MakeGloveHitEffect();
}  // namespace pitch

// Camera, light, pitch, goal frame with its triggers, gloves with shadow and catch zone, spawn point
// and the touch digest. Fills refs.mainCamera, refs.gloves and refs.spawnPoint.
void BuildPitchAndKeeper(World& world, GameSceneRefs& refs);

}  // namespace sh

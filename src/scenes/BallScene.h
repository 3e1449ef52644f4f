#pragma once
// The ball, effect and kicker templates and the two spawners of the Game scene.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/World.h"
#include "scenes/GameScene.h"

namespace sh {

// How a ball template looks: data for whoever draws it (the mesh below is coloured from it too).
class BallLook : public Component {
  public:
    std::string pattern;  // "pentagons", "stripes", "stars", "panels", "seams", "bomb", "laces", "cross"
    Color primary{1.0f};
    Color secondary{0.0f, 0.0f, 0.0f, 1.0f};
    float size = 1.0f;      // drawn size relative to the collider
    Vector3 stretch{1.0f};  // an American football is longer than it is wide
};

namespace balls {
constexpr float kRadius = 0.11f;
constexpr float kMass = 1.0f;

struct Look {
    const char* name;
    const char* pattern;
    Color primary;
    Color secondary;
    float size = 1.0f;
    Vector3 stretch{1.0f};
};

// Indexed by BallModel.
const std::vector<Look>& ModelLooks();
std::vector<PrefabRef> MakeBallModels();
PrefabRef MakeLifeBall();
PrefabRef MakeShoe();
PrefabRef MakeStaticBall();
PrefabRef MakeHintPoint();
// Indexed by BallEffect; slot 0 (None) is empty.
std::vector<PrefabRef> MakeEffects();
// Indexed by Players.
std::vector<PrefabRef> MakeKickers();
}  // namespace balls

// The Arcade and the Endless spawner with their templates, both disabled (PlayingState enables one).
// Uses refs.spawnPoint (made here at the penalty spot when absent); fills refs.arcadeSpawner and
// refs.endlessSpawner.
void BuildBallSpawners(World& world, GameSceneRefs& refs);

}  // namespace sh

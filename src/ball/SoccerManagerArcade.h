#pragma once
#include <vector>

#include "ball/BallTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"

namespace sh {

// The kicker of the Arcade mode.
class SoccerManagerArcade : public Component {
  public:
    // Scene data.
    Handle<GameObject> spawnPoint;
    std::vector<PrefabRef> soccers;
    std::vector<PrefabRef> effects;  // an entry may be empty: no effect
    PrefabRef soccerLife, soccerShoe, soccerStatic;
    std::vector<PrefabRef> players;

    // The kick being prepared, copied into every ball of the kick.
    float bananaForce = 0.0f;
    float kickForce = 0.0f;
    Vector3 kickDirection{0.0f, 0.0f, 1.0f};
    BallStyle style = BallStyle::Normal;

    static inline std::vector<Handle<GameObject>> liveSoccers;
    static inline Handle<GameObject> livePlayer;
    static inline bool canSpawn = true;
    // Whistles blown since the app started, for kick traces.
    static inline int whistles = 0;
    static int LiveCount() { return static_cast<int>(liveSoccers.size()); }

    void Update() override;

    // Plans and starts one kick.
    void ProcessSpawn();
    // The spawning steps; the first four are also run by name after a delay.
    void ProcessSpawnSoccer();
    void ProcessSpawnFakeSoccer();
    void ProcessSpawn3Soccers();
    void ProcessSpawnPlayer();
    void ProcessSpawnShoeGRP();
    // Clone one ball group (and its effect); returns the group, or null without a template.
    GameObject* SpawnSoccerWithEffect(const PrefabRef& soccerModel, const PrefabRef& soccerEffect);
    GameObject* SpawnFakeSoccerWithEffect(const PrefabRef& soccerModel, const PrefabRef& soccerEffect);

    float CaculateBananaForce();
    float GetKickForce();
    float GetThunderKickForce();
    Vector3 GetKickDirection();
    Vector3 GetCornerBallDirection();
    Vector3 GetThunderKickDirection();

    static void ReduceLiveSoccer(GameObject* s);
    static void Reset();
    static void ResetStatics();

  private:
    static void DestroyAllSoccerAndEffects();
};

}  // namespace sh

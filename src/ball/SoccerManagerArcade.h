#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"
#include "ball/BallTypes.h"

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
    static int LiveCount() { return static_cast<int>(liveSoccers.size()); }

    void Update() override;

    static void ReduceLiveSoccer(GameObject* s);
    static void Reset();
    static void ResetStatics();
};

}  // namespace sh

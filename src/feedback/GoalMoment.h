#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace sh {

class UILabel;
class UISprite;

// The moment a ball beats the keeper: the word "Goal!" slammed on over a red burst, and the back of
// the net pushed out and springing back. Runs on real time, draws no random
// number and changes nothing of the round.
class GoalMoment : public Component {
  public:
    Handle<UILabel> word;    // its object is shown for the moment only
    Handle<UISprite> flash;  // its object too
    Handle<GameObject> net;  // the back of the net
    float duration = 1.2f;
    float netPush = 0.28f;  // how far the net bulges toward the camera, world units

    // Called by a ball that went in; nothing happens without a GoalMoment in the scene.
    static void Play();
    bool playing() const { return time_ >= 0.0f; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

  private:
    void Show(bool on);
    static inline GoalMoment* current_ = nullptr;
    float time_ = -1.0f;
    Vector3 netRest_{0.0f};
};

// The heart beside the lives: when a life goes, a copy of it swells and fades out of it, and the
// heart itself dims once no life is left.
class HeartLoss : public Component {
  public:
    Handle<UISprite> heart;  // the heart of the read-out
    Handle<UISprite> ghost;  // its copy that leaves; its object is shown while it does
    float duration = 0.7f;

    void Start() override;
    void Update() override;

  private:
    int lives_ = 0;
    float time_ = -1.0f;
};

}  // namespace sh

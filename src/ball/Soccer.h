#pragma once
#include <array>
#include <string>

#include "ball/BallTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"

namespace sh {

class Collider;
class ConstantForce;
class GlovesMove;
class Rigidbody;

// Which template a ball was cloned from; a fake ball is a plain one on kFakeBallLayer.
enum class BallKind { Ball, Life, Shoe, Static };

inline constexpr int kFakeBallLayer = 12;

// The ball: waits for the run-up, kicks itself at the goal and meets its end (catch, block, out, goal).
class Soccer : public Component {
  public:
    // Scene data: the goal mark left where the ball went in.
    PrefabRef hintPoint;

    static constexpr float kKickDelay = 0.75f;
    static constexpr float kLifetime = 4.0f;

    BallState CurrentState() const { return currentState; }
    BallStyle Style() const { return style; }
    float KickForce() const { return kickForce; }
    const Vector3& KickDirection() const { return kickDirection; }
    float BananaForce() const { return bananaForce; }
    void SetStyle(BallStyle s) { style = s; }
    void SetKickForce(float f) { kickForce = f; }
    void SetKickDirection(const Vector3& d) { kickDirection = d; }
    void SetBananaForce(float f) { bananaForce = f; }

    virtual BallKind Kind() const { return BallKind::Ball; }
    bool IsFake() const { return gameObject().layer == kFakeBallLayer; }
    // The group the spawner cloned, which the ball reports when it removes itself.
    GameObject* Group() const { return group.get(); }
    const std::array<std::string, 7>& Slogans() const { return slogan; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

    void OnEnterState(BallState state);
    void ProcessAttachGlovesPosition();
    void Kicked();
    void Reset();
    void SelfDestroy();
    void ProcessKickOut(Collider& other);
    void AddCombo();
    void AddCoin2();
    void SetRigidbodyWork();
    void SetRigidbodyNotWork();
    void AttachToGloves();
    void DetachFromGloves();
    void ProcessAfterKick();

    virtual void ProcessKickIn(Collider& other);
    virtual void ProcessHoldBall(Collider& other);
    virtual void ProcessBlockBall(Collider& other);
    virtual void AddCoin(float multiTimes);
    virtual void AddScore(int baseScore, float multiTimes);

  protected:
    // The shared catch: the caller's score and coin factors, then the slogan, sounds and release.
    void Catch(int baseScore, float scoreTimes, float coinTimes, float releaseDelay, bool addLife,
               const char* logLine);
    void ScheduleRelease(float delay);
    void PlaceGoalMark();
    void PayCoins(int n, const char* itemId);
    // Combo.count, or 1 while it is 0.
    static int ScoreMultiplier();

    BallState currentState = BallState::Static;
    Vector3 originPos{0.0f};
    Handle<GameObject> myTrans;
    Handle<GameObject> glovesTrans;
    Handle<GlovesMove> myGlovesMove;
    Handle<Rigidbody> body;
    Handle<ConstantForce> constantForce;
    Handle<GameObject> group;

    float bananaForce = 0.0f;
    float kickForce = 0.0f;
    Vector3 kickDirection{0.0f, 0.0f, -1.0f};
    BallStyle style = BallStyle::Normal;
    std::array<std::string, 7> slogan;
};

}  // namespace sh

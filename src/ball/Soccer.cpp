/*
 * Drives one ball from its wait through the kick to a catch, block, goal or miss. Start sets two
 * timers, one for the kick and one for removal, and physics callbacks decide the rest. Those
 * callbacks test the other object's tag and the shared currentState, which also tells the gloves
 * whether they may block. Catches and blocks pay through AddScore and AddCoin, which read the
 * global combo count, so the combo must be updated before them.
 */
#include "ball/Soccer.h"

#include <string>

#include "ball/SoccerManagerArcade.h"
#include "ball/SoccerManagerEndless.h"
#include "feedback/Display.h"
#include "feedback/SoundManager.h"
#include "keeper/CameraManager.h"
#include "keeper/GlovesMove.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/Rigidbody.h"
#include "platform/sdk/Analytics.h"
#include "round/DataManager.h"

namespace sh {

void Soccer::Awake() {
    // Order matters: Catch draws with Range(0, 3) and AddCoin2 with Range(3, 7), so moving an
    // entry changes which phrases go with a catch and which with a block.
    slogan = {"Great Save", "Super Save", "Clean Catching", "Awesome", "Good", "Well Done", "Not Bad"};
    // Taken before any catch: once the group hangs under the gloves, root() would give the gloves'
    // root and SelfDestroy would report the wrong object.
    group = &transform().root().gameObject();
    body = GetComponent<Rigidbody>();
    constantForce = GetComponent<ConstantForce>();
}

void Soccer::Start() {
    myTrans = &gameObject();
    originPos = transform().position();
    if (body) body->maxAngularVelocity = 15.0f;
    if (GameObject* gloves = GameObject::FindWithTag("Gloves")) {
        glovesTrans = gloves;
        myGlovesMove = gloves->GetComponent<GlovesMove>();
    }
    OnEnterState(BallState::Static);
    Invoke("Kicked", kKickDelay, [this] { Kicked(); });
    // Counted from Start, not from the kick, so 3.25 of the 4 seconds remain once the ball leaves.
    Invoke("SelfDestroy", kLifetime, [this] { SelfDestroy(); });
}

void Soccer::Update() {
    ProcessAttachGlovesPosition();
}

void Soccer::OnEnterState(BallState state) {
    currentState = state;
    if (myGlovesMove) myGlovesMove->CanBlock(state == BallState::Static || state == BallState::Moving);
}

// Pins a held ball every frame: the parent sits at the gloves' origin and the ball 0.15 along z
// from it. The state must leave Hold on release, or the detached parent would be sent to the world
// origin.
void Soccer::ProcessAttachGlovesPosition() {
    if (currentState != BallState::Hold) return;
    transform().SetLocalPosition(Vector3(0.0f, 0.0f, 0.15f));
    if (Transform* parent = transform().parent()) parent->SetLocalPosition(Vector3(0.0f));
}

void Soccer::Kicked() {
    if (body) {
        body->AddForce(kickDirection * kickForce);
        // Spin about the downward axis; the large torque is capped by the maxAngularVelocity set
        // in Start.
        body->AddTorque(Vector3(0.0f, -1.0f, 0.0f) * kickForce * 100.0f);
    }
    if (constantForce) constantForce->force = Vector3(bananaForce, 0.0f, 0.0f);
    OnEnterState(BallState::Moving);
    SoundManager::PlayKickSound();
}

void Soccer::Reset() {
    if (body) {
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
    }
    transform().SetPosition(originPos);
    OnEnterState(BallState::Static);
}

// Any mode but Arcade reports to the endless manager. The group is what gets reported, yet only
// the ball's own object is destroyed here.
void Soccer::SelfDestroy() {
    GameObject* s = group ? group.get() : &gameObject();
    if (DataManager::mode == GameMode::Arcade)
        SoccerManagerArcade::ReduceLiveSoccer(s);
    else
        SoccerManagerEndless::ReduceLiveSoccer(s);
    Destroy(&gameObject());
}

void Soccer::OnTriggerEnter(Collider& other) {
    ProcessHoldBall(other);
    ProcessKickIn(other);
    ProcessKickOut(other);
}

void Soccer::OnCollisionEnter(const Collision& collision) {
    if (!collision.collider) return;
    ProcessBlockBall(*collision.collider);
    if (collision.collider->gameObject().CompareTag("Goalpost")) {
        SoundManager::PlayHitGoalpostSound();
        CameraManager::Shake(0.01f, 0.8f, 0.0f);
        // The state stays Moving after a post hit, so a rebound can still be caught, blocked or go
        // in.
        ProcessAfterKick();
    }
}

void Soccer::ProcessKickOut(Collider& other) {
    if (!other.gameObject().CompareTag("Out")) return;
    SoundManager::PlayKickoutSound();
    OnEnterState(BallState::Out);
}

// Has no state test, so a blocked ball that rolls in still counts as a goal. The Goal state then
// makes the pending AddCoin2 pay nothing.
void Soccer::ProcessKickIn(Collider& other) {
    if (!other.gameObject().CompareTag("Goal")) return;
    if (DataManager::mode == GameMode::Arcade) DataManager::ReduceLife();
    Combo::Reset();
    OnEnterState(BallState::Goal);
    PlaceGoalMark();
    ProcessAfterKick();
    SoundManager::PlayBooSound();
    CameraManager::Shake(0.03f, 0.5f, 0.08f);
}

void Soccer::ProcessHoldBall(Collider& other) {
    if (!other.gameObject().CompareTag("GoalHolder") || currentState != BallState::Moving) return;
    Catch(50, 5.0f, 5.0f, style == BallStyle::ThreeBall ? 0.3f : 1.0f, false, "Catch a Goal");
}

void Soccer::Catch(int baseScore, float scoreTimes, float coinTimes, float releaseDelay, bool addLife,
                   const char* logLine) {
    OnEnterState(BallState::Hold);
    SetRigidbodyNotWork();
    // Comes before the score and coins so that both use the updated combo. Three-ball catches
    // leave the combo alone.
    if (style != BallStyle::ThreeBall) Combo::Add();
    AddScore(baseScore, scoreTimes);
    AddCoin(coinTimes);
    if (addLife) DataManager::AddLife();
    AttachToGloves();
    ScheduleRelease(releaseDelay);
    Debug::Log(logLine);
    Display::ShowSlogan(slogan[static_cast<size_t>(Random::Range(0, 3))], -240.0f);
    SoundManager::PlaySloganHoldSound();
    ProcessAfterKick();
    SoundManager::PlayHoldSound();
    SoundManager::PlayCheerSound();
}

// One delay for both calls, so the ball leaves the gloves and returns to physics together.
void Soccer::ScheduleRelease(float delay) {
    Invoke("DetachFromGloves", delay, [this] { DetachFromGloves(); });
    Invoke("SetRigidbodyWork", delay, [this] { SetRigidbodyWork(); });
}

void Soccer::ProcessBlockBall(Collider& other) {
    if (!other.gameObject().CompareTag("Gloves") || currentState != BallState::Moving) return;
    AddScore(10, 2.0f);
    ProcessAfterKick();
    // Leaving Moving stops a second touch of the gloves from scoring again.
    OnEnterState(BallState::Out);
    Invoke("AddCoin2", 0.2f, [this] { AddCoin2(); });
}

void Soccer::AddCoin2() {
    if (currentState == BallState::Goal) return;  // deflected into the net: no coins
    AddCoin(2.0f);
    Display::ShowSlogan(slogan[static_cast<size_t>(Random::Range(3, 7))], -240.0f);
    SoundManager::PlaySloganBlockSound();
    SoundManager::PlayCheerSound();
}

void Soccer::AddCombo() {
    if (style != BallStyle::ThreeBall) Combo::Add();
}

int Soccer::ScoreMultiplier() {
    return Combo::count == 0 ? 1 : Combo::count;
}

// Normal balls ignore multiTimes. With base 50, factor 5 and a combo of 3, a Normal ball scores
// 150, Banana or Thunder 750, and the other styles 1500.
void Soccer::AddScore(int baseScore, float multiTimes) {
    const int k = ScoreMultiplier();
    switch (style) {
        case BallStyle::Normal:
            DataManager::AddScore(baseScore * k);
            break;
        case BallStyle::Banana:
        case BallStyle::Thunder:
            DataManager::AddScore(
                static_cast<int>(static_cast<float>(baseScore) * multiTimes * static_cast<float>(k)));
            break;
        case BallStyle::CornerBall:
        case BallStyle::ThreeBall:
        case BallStyle::RealFake:
            DataManager::AddScore(
                2 * static_cast<int>(static_cast<float>(baseScore) * multiTimes * static_cast<float>(k)));
            break;
    }
}

// Uses the raw combo plus one, so a combo of 0 still pays. With a combo of 3 and factor 5, Normal
// pays 0 + 1 = 1, Banana or Thunder 20, and the rest 40; Normal gains one coin per four combo
// steps.
void Soccer::AddCoin(float multiTimes) {
    if (currentState == BallState::Goal) return;
    const int c = Combo::count;
    const float next = static_cast<float>(c + 1);
    int n = 0;
    const char* itemId = "CatchNormalBall";
    switch (style) {
        case BallStyle::Normal:
            Debug::Log(std::to_string(c));
            n = static_cast<int>(static_cast<float>(c) * 0.25f) + 1;
            break;
        case BallStyle::Banana:
        case BallStyle::Thunder:
            n = static_cast<int>(next * multiTimes);
            itemId = "CatchBananaBall";
            break;
        case BallStyle::CornerBall:
        case BallStyle::ThreeBall:
        case BallStyle::RealFake:
            n = static_cast<int>(2.0f * next * multiTimes);
            itemId = "CatchRealFakeBall";
            break;
    }
    PayCoins(n, itemId);
}

void Soccer::PayCoins(int n, const char* itemId) {
    if (DataManager::mode == GameMode::Endless)
        DataManager::AddCoinAndEXP(n);
    else
        DataManager::AddCoin(n);
    Analytics::NewResourceEvent(ResourceFlow::Source, "coin", static_cast<float>(n), "GamePlay", itemId);
    Display::ShowAddCoins("+" + std::to_string(n), -150.0f);
}

void Soccer::PlaceGoalMark() {
    Instantiate(hintPoint, transform().position());
}

// Goes to Out rather than Moving, so a released ball cannot be caught or blocked again.
void Soccer::SetRigidbodyWork() {
    if (body) body->isKinematic = false;
    OnEnterState(BallState::Out);
}

void Soccer::SetRigidbodyNotWork() {
    if (body) body->isKinematic = true;
    OnEnterState(BallState::Hold);
}

// Moves the whole group, not just the ball, and does nothing when the ball is its own root.
void Soccer::AttachToGloves() {
    if (!group || !glovesTrans || group.get() == &gameObject()) return;
    group->transform().SetParent(&glovesTrans->transform());
}

void Soccer::DetachFromGloves() {
    if (Transform* parent = transform().parent()) parent->SetParent(nullptr);
}

// Ends the sideways curve and slows the ball after contact. It sets fixed values, so a post hit
// followed by a goal may call it twice without adding up.
void Soccer::ProcessAfterKick() {
    if (body) body->drag = 0.4f;
    if (constantForce) constantForce->force = Vector3(0.0f);
}

}  // namespace sh

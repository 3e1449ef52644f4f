/*
 * Changes the ball's rules for a shoe: it stays hidden until the kick, costs nothing in the net
 * and pays by its own formulas whatever its style. The base class still runs the timers, the
 * states and the shared catch, which calls the AddScore and AddCoin overrides here.
 */
#include "ball/SoccerShoe.h"

#include "feedback/SoundManager.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "round/DataManager.h"

namespace sh {

void SoccerShoe::Start() {
    Soccer::Start();
    myRenderer = gameObject().GetComponentInChildren<Renderer>();
    if (myRenderer) myRenderer->SetEnabled(false);
    // Uses the same delay as the kick set up in Soccer::Start, so the shoe appears as it starts to
    // move.
    Invoke("Show", kKickDelay, [this] { Show(); });
}

void SoccerShoe::Show() {
    if (myRenderer) myRenderer->SetEnabled(true);
    SoundManager::PlayKickShoeSound();
}

void SoccerShoe::ProcessKickIn(Collider& other) {
    if (!other.gameObject().CompareTag("Goal")) return;
    // No life lost, the combo kept, no shake.
    OnEnterState(BallState::Goal);
    PlaceGoalMark();
    ProcessAfterKick();
    SoundManager::PlayBooSound();
}

void SoccerShoe::ProcessHoldBall(Collider& other) {
    if (!other.gameObject().CompareTag("GoalHolder") || currentState != BallState::Moving) return;
    // With the combo at 2 after the catch, this scores 50 * 10 * 2 = 1000 and pays 10 * 2 = 20
    // coins.
    Catch(50, 10.0f, 10.0f, 1.0f, false, "Catch a Shoe");
}

void SoccerShoe::ProcessBlockBall(Collider& other) {
    if (!other.gameObject().CompareTag("Gloves") || currentState != BallState::Moving) return;
    AddScore(10, 5.0f);
    ProcessAfterKick();
    OnEnterState(BallState::Out);
    // Coins wait 0.2 s, so a shoe deflected into the net pays none.
    Invoke("AddCoin5", 0.2f, [this] { AddCoin5(); });
}

void SoccerShoe::AddCoin5() {
    if (currentState == BallState::Goal) return;
    AddCoin(5.0f);
    SoundManager::PlayCheerSound();
}

void SoccerShoe::AddScore(int baseScore, float multiTimes) {
    DataManager::AddScore(
        static_cast<int>(static_cast<float>(baseScore) * multiTimes * static_cast<float>(ScoreMultiplier())));
}

void SoccerShoe::AddCoin(float multiTimes) {
    if (currentState == BallState::Goal) return;
    // Multiplies by the combo itself, not the combo plus one as in the base class, so counts 0 and
    // 1 both pay 5 coins for a block.
    PayCoins(static_cast<int>(multiTimes * static_cast<float>(ScoreMultiplier())), "CatchShoeBall");
}

}  // namespace sh

/*
 * Plans and spawns the kicks of Endless through the same spawner helpers as Arcade, but takes most
 * of its difficulty from the level reached instead of the time played. ProcessSpawn prepares
 * force, direction and curve before StartKick reads them from the component. Thunder force is the
 * exception and still follows playingTime. The static live lists are separate from those of
 * Arcade.
 */
#include "ball/SoccerManagerEndless.h"

#include <cstdint>

#include "ball/SpawnerCore.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"

namespace sh {
namespace {
// (L + 1) / T in floating point: the share of the level track done.
float LevelShare() {
    // Both operands are cast first, since integer division would give 0 until the last level.
    // CurrentLevel 4 of 20 gives 5 / 20 = 0.25.
    return static_cast<float>(LevelManager::CurrentLevel + 1) / static_cast<float>(LevelManager::TotalLevel);
}

// Seeded from the real-time millisecond clock, so draws within one millisecond repeat.
void Reseed() {
    Random::InitState(static_cast<int32_t>(Time::realtimeSinceStartup * 1000.0));
}
}  // namespace

void SoccerManagerEndless::Update() {
    if (canSpawn && GameManager::currentState == GameState::Playing) ProcessSpawn();
}

void SoccerManagerEndless::ProcessSpawn() {
    const int level = LevelManager::CurrentLevel;
    kickForce = GetKickForce();
    kickDirection = GetKickDirection();
    bananaForce = 0.0f;
    // The chance grows with the level: with the upper bound excluded, level 1 draws 0 to 69 and 9
    // of 70 values pass, while level 5 draws 0 to 109 and 49 of 110 pass. The draw is made even at
    // level 0, where the kick is always plain.
    const bool special = Random::Range(0, 10 * level + 60) >= 61 && level >= 1;
    spawner::StartKick(*this, special ? spawner::DrawKind() : -1);
}

// Unlike Arcade, this never swaps in the ball that gives back a life.
void SoccerManagerEndless::ProcessSpawnSoccer() {
    SpawnSoccerWithEffect(spawner::At(soccers, static_cast<int>(DataManager::model)),
                          spawner::At(effects, static_cast<int>(DataManager::effect)));
}

void SoccerManagerEndless::ProcessSpawnFakeSoccer() {
    SpawnFakeSoccerWithEffect(spawner::At(soccers, static_cast<int>(DataManager::model)),
                              spawner::At(effects, static_cast<int>(DataManager::effect)));
}

void SoccerManagerEndless::ProcessSpawn3Soccers() {
    spawner::SpawnThree(*this);
}
void SoccerManagerEndless::ProcessSpawnPlayer() {
    spawner::SpawnPlayer(*this);
}
void SoccerManagerEndless::ProcessSpawnShoeGRP() {
    spawner::SpawnShoeGroup(*this);
}

GameObject* SoccerManagerEndless::SpawnSoccerWithEffect(const PrefabRef& soccerModel,
                                                        const PrefabRef& soccerEffect) {
    return spawner::Spawn(*this, soccerModel, soccerEffect, false);
}

GameObject* SoccerManagerEndless::SpawnFakeSoccerWithEffect(const PrefabRef& soccerModel,
                                                            const PrefabRef& soccerEffect) {
    return spawner::Spawn(*this, soccerModel, soccerEffect, true);
}

// The ceiling is 600 plus up to 400 by level share: a share of 0.25 gives 700 and a draw between
// 650 and 700; the last level reaches 1000.
float SoccerManagerEndless::GetKickForce() {
    Reseed();
    const float m = 600.0f + 400.0f * LevelShare();
    const float f = Random::Range(m - 50.0f, m);
    spawner::LogValue("Kick Force = ", f);
    return f;
}

Vector3 SoccerManagerEndless::GetKickDirection() {
    // Restarts the shared random sequence, so the special-kick draw in ProcessSpawn continues from
    // this seed.
    Reseed();
    const float x = Random::Range(-AutoAdjust::Xmax, AutoAdjust::Xmax);
    // The height limit falls as levels pass, from 6.2 at a share of 0.25 to 3.8 at the last level.
    const float y = Random::Range(0.0f, 7.0f - 3.2f * LevelShare());
    return spawner::DirectionTo(*this, Vector3(x, y, 0.0f));
}

// The lower bound stays at 2 while the upper grows with the level: 3.75 at a share of 0.25, 9 at
// the last level.
float SoccerManagerEndless::CaculateBananaForce() {
    return spawner::SignedBanana(Random::Range(2.0f, 2.0f + 7.0f * LevelShare()));
}

// Follows playing time, not level: the ceiling is 1000 until 240 s, 1100 at 315 s and 1200 from
// 390 s.
float SoccerManagerEndless::GetThunderKickForce() {
    const float m = Mathf::Lerp(1000.0f, 1200.0f, (GameManager::playingTime - 240.0f) / 150.0f);
    const float f = Random::Range(m - 20.0f, m);
    spawner::LogValue("Thunder Force = ", f);
    return f;
}

Vector3 SoccerManagerEndless::GetThunderKickDirection() {
    const float x = Random::Range(-AutoAdjust::Xmax, AutoAdjust::Xmax);
    // The height limit is fixed at 4, whatever the level.
    const float y = Random::Range(0.0f, 4.0f);
    const Vector3 target(x, y, 0.0f);
    Debug::Log("Thunder Target = " + spawner::Format(target));
    return spawner::DirectionTo(*this, target);
}

Vector3 SoccerManagerEndless::GetCornerBallDirection() {
    return spawner::CornerDirection(*this);
}

// Soccer::SelfDestroy calls this in every mode other than Arcade.
void SoccerManagerEndless::ReduceLiveSoccer(GameObject* s) {
    spawner::ReduceLive<SoccerManagerEndless>(s);
}

void SoccerManagerEndless::Reset() {
    spawner::ResetSpawner<SoccerManagerEndless>();
    DestroyAllSoccerAndEffects();
}

void SoccerManagerEndless::DestroyAllSoccerAndEffects() {
    spawner::DestroyTagged();
}

// Clears the static state without touching scene objects; dropping the handles does not destroy
// what they refer to.
void SoccerManagerEndless::ResetStatics() {
    liveSoccers.clear();
    livePlayer = nullptr;
    canSpawn = true;
    whistles = 0;
}

SH_REGISTER_STATICS(&SoccerManagerEndless::ResetStatics);

}  // namespace sh

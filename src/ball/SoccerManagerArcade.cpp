/*
 * Plans and spawns the kicks of Arcade, which get harder with GameManager::playingTime. Update
 * starts ProcessSpawn, which stores force, direction and curve in the component and passes it to
 * spawner::StartKick. The spawning steps and the bookkeeping go through the spawner helpers shared
 * with Endless. Live balls, the live kicker and canSpawn are static, so balls can report back
 * without holding an instance.
 */
#include "ball/SoccerManagerArcade.h"

#include "ball/SpawnerCore.h"
#include "platform/engine/Statics.h"

namespace sh {

void SoccerManagerArcade::Update() {
    // Tested every frame, so canSpawn has to be false while a kick is under way, or each frame
    // would start another.
    if (canSpawn && GameManager::currentState == GameState::Playing) ProcessSpawn();
}

void SoccerManagerArcade::ProcessSpawn() {
    const float t = GameManager::playingTime;
    // The chance of a special kick is (r - 60) / r: about 14% up to 120 s, where r is 70, rising
    // to 33% from 240 s, where r is 90. The first 10 s and level 0 have none; -1 then stands for a
    // plain kick.
    const float r = Mathf::Lerp(70.0f, 90.0f, (t - 120.0f) / 120.0f);
    kickForce = GetKickForce();
    kickDirection = GetKickDirection();
    bananaForce = 0.0f;
    const bool special = Random::Range(0.0f, r) > 60.0f && t > 10.0f && LevelManager::CurrentLevel >= 1;
    spawner::StartKick(*this, special ? spawner::DrawKind() : -1);
}

void SoccerManagerArcade::ProcessSpawnSoccer() {
    PrefabRef model = spawner::At(soccers, static_cast<int>(DataManager::model));
    // Down to two lives, a ball may bring one back.
    if (DataManager::lives <= 2 && Random::Range(1, 100) > 60) model = soccerLife;
    SpawnSoccerWithEffect(model, spawner::At(effects, static_cast<int>(DataManager::effect)));
}

void SoccerManagerArcade::ProcessSpawnFakeSoccer() {
    SpawnFakeSoccerWithEffect(spawner::At(soccers, static_cast<int>(DataManager::model)),
                              spawner::At(effects, static_cast<int>(DataManager::effect)));
}

void SoccerManagerArcade::ProcessSpawn3Soccers() {
    spawner::SpawnThree(*this);
}
void SoccerManagerArcade::ProcessSpawnPlayer() {
    spawner::SpawnPlayer(*this);
}
void SoccerManagerArcade::ProcessSpawnShoeGRP() {
    spawner::SpawnShoeGroup(*this);
}

GameObject* SoccerManagerArcade::SpawnSoccerWithEffect(const PrefabRef& soccerModel,
                                                       const PrefabRef& soccerEffect) {
    return spawner::Spawn(*this, soccerModel, soccerEffect, false);
}

GameObject* SoccerManagerArcade::SpawnFakeSoccerWithEffect(const PrefabRef& soccerModel,
                                                           const PrefabRef& soccerEffect) {
    return spawner::Spawn(*this, soccerModel, soccerEffect, true);
}

// The ceiling climbs from 700 to 1000 over 720 s. At 360 s it is 850, so the draw lies between 800
// and 850.
float SoccerManagerArcade::GetKickForce() {
    const float m = Mathf::Lerp(700.0f, 1000.0f, GameManager::playingTime / 720.0f);
    return Random::Range(m - 50.0f, m);
}

// Aims at a random point on the plane z = 0. The height limit sinks from 5 to 2.6 over 900 s, for
// example 3.8 at 450 s.
Vector3 SoccerManagerArcade::GetKickDirection() {
    const float x = Random::Range(-AutoAdjust::Xmax, AutoAdjust::Xmax);
    const float y = Random::Range(0.0f, Mathf::Lerp(5.0f, 2.6f, GameManager::playingTime / 900.0f));
    return spawner::DirectionTo(*this, Vector3(x, y, 0.0f));
}

// Up to 120 s both bounds are 2, so the strength is fixed; the upper one reaches 3 at 420 s and 4
// at 720 s.
float SoccerManagerArcade::CaculateBananaForce() {
    const float top = Mathf::Lerp(2.0f, 4.0f, (GameManager::playingTime - 120.0f) / 600.0f);
    return spawner::SignedBanana(Random::Range(2.0f, top));
}

// The ceiling stays at 1000 until 300 s and reaches 1200 at 720 s.
float SoccerManagerArcade::GetThunderKickForce() {
    const float m = Mathf::Lerp(1000.0f, 1200.0f, (GameManager::playingTime - 300.0f) / 420.0f);
    const float f = Random::Range(m - 20.0f, m);
    spawner::LogValue("Thunder Force = ", f);
    return f;
}

Vector3 SoccerManagerArcade::GetThunderKickDirection() {
    const float x = Random::Range(-AutoAdjust::Xmax, AutoAdjust::Xmax);
    const float y = Random::Range(0.0f, 2.6f);
    return spawner::DirectionTo(*this, Vector3(x, y, 0.0f));
}

Vector3 SoccerManagerArcade::GetCornerBallDirection() {
    return spawner::CornerDirection(*this);
}

void SoccerManagerArcade::ReduceLiveSoccer(GameObject* s) {
    spawner::ReduceLive<SoccerManagerArcade>(s);
}

void SoccerManagerArcade::Reset() {
    spawner::ResetSpawner<SoccerManagerArcade>();
    DestroyAllSoccerAndEffects();
}

void SoccerManagerArcade::DestroyAllSoccerAndEffects() {
    spawner::DestroyTagged();
}

// Restores only the static fields; unlike Reset, it destroys no scene objects.
void SoccerManagerArcade::ResetStatics() {
    liveSoccers.clear();
    livePlayer = nullptr;
    canSpawn = true;
    whistles = 0;
}

SH_REGISTER_STATICS(&SoccerManagerArcade::ResetStatics);

}  // namespace sh

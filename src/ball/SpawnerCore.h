/*
 * Runs a kick from its drawn kind to the spawned ball, as templates over the spawner type M.
 * StartKick sets the style, and for some kinds the force and direction, on the spawner, then
 * spawns at once or queues the spawn behind a banner. Spawn reads those fields and copies them to
 * the new ball, so they must be set before it runs. It also adds the object to M::liveSoccers.
 * StartKick closes M::canSpawn, and ReduceLive opens it again once that list is empty.
 */
#pragma once
// What the Arcade and the Endless spawner share: the kinds of kick, the spawning steps, the end of a
// kick and the reset. Each spawner keeps its own statics and its own kick-parameter formulas.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ball/Soccer.h"
#include "feedback/Display.h"
#include "feedback/SoundManager.h"
#include "keeper/AutoAdjust.h"
#include "keeper/ConstrainSimple.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "round/DataManager.h"
#include "round/GameManager.h"
#include "round/LevelManager.h"

namespace sh::spawner {

inline constexpr float kBannerY = -320.0f;
inline constexpr float kFirstDelay = 1.5f;
inline const Color kFakeColor{0.79f, 0.79f, 0.79f, 0.6f};

// Seven significant digits with trailing zeros dropped: 1100.0f gives 1100 and 0.5f gives 0.5.
inline std::string Format(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

// The same line as Debug::Log(prefix + Format(v)), built on the stack: kicks log this every time.
inline void LogValue(const char* prefix, float v) {
    char buf[96];
    const int n = std::snprintf(buf, sizeof buf, "%s%.7g", prefix, static_cast<double>(v));
    // snprintf returns the length it wanted, which can exceed the buffer, so the view is cut to
    // the 95 characters that fit beside the terminator. A negative return means an error and logs
    // an empty text.
    Debug::Log(std::string_view(buf, n > 0 ? std::min(static_cast<size_t>(n), sizeof buf - 1) : 0));
}

inline std::string Format(const Vector3& v) {
    return "(" + Format(v.x) + ", " + Format(v.y) + ", " + Format(v.z) + ")";
}

// Saved selections are checked when loaded; a short scene array must still not be read past its end.
inline PrefabRef At(const std::vector<PrefabRef>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

template <class M>
Vector3 SpawnPosition(const M& m) {
    // A spawner with no spawn point set uses the world origin.
    return m.spawnPoint ? m.spawnPoint->transform().position() : Vector3(0.0f);
}

template <class M>
Vector3 DirectionTo(const M& m, const Vector3& target) {
    const Vector3 d = target - SpawnPosition(m);
    const float len = glm::length(d);
    // A target exactly on the spawn point has no direction, and dividing by its zero length would
    // give NaN, so the kick then goes along negative z.
    return len > 0.0f ? d / len : Vector3(0.0f, 0.0f, -1.0f);
}

// Sign drawn as I(1, 100) > 50, so minus is a touch more likely (50 in 99).
inline float SignedBanana(float magnitude) {
    const float f = Random::Range(1, 100) > 50 ? magnitude : -magnitude;
    LogValue("Banana Force = ", f);
    return f;
}

template <class M>
Vector3 CornerDirection(const M& m) {
    const float x = AutoAdjust::Xmax - 0.3f;
    // The upper bound is excluded, so the draw is 0 to 3 and the default branch is the fourth
    // corner. The targets lie on the plane z = 0, 0.3 inside Xmax on either side, at height 0 or
    // 3.1.
    switch (Random::Range(0, 4)) {
        case 0:
            return DirectionTo(m, Vector3(-x, 0.0f, 0.0f));
        case 1:
            return DirectionTo(m, Vector3(-x, 3.1f, 0.0f));
        case 2:
            return DirectionTo(m, Vector3(x, 0.0f, 0.0f));
        default:
            return DirectionTo(m, Vector3(x, 3.1f, 0.0f));
    }
}

template <class M>
void Whistle() {
    ++M::whistles;
    SoundManager::PlayWhitsleSound();
}

template <class M>
GameObject* Spawn(M& m, const PrefabRef& soccerModel, const PrefabRef& soccerEffect, bool fake) {
    GameObject* grp = Instantiate(soccerModel, SpawnPosition(m));
    // Nothing was made, so nothing is listed and no whistle is counted.
    if (!grp) return nullptr;
    Soccer* ball = grp->GetComponentInChildren<Soccer>();
    // Lists the root of the clone, not the ball inside it. ReduceLive compares against this same
    // object, so whoever reports the end of the ball must pass the root.
    M::liveSoccers.push_back(grp);
    if (ball) {
        ball->SetBananaForce(m.bananaForce);
        ball->SetStyle(m.style);
        if (fake) {
            // See-through, on the layer that only meets the ground, flying to a target of its own.
            if (Collider* col = grp->GetComponentInChildren<Collider>()) {
                col->gameObject().layer = kFakeBallLayer;
                if (Renderer* r = col->gameObject().GetComponentInChildren<Renderer>())
                    r->material().SetColor("_Color", kFakeColor);
            }
            // Asks the spawner for values again instead of reading kickForce and kickDirection,
            // which the real ball uses.
            ball->SetKickForce(m.GetKickForce());
            ball->SetKickDirection(m.GetKickDirection());
        } else {
            ball->SetKickForce(m.kickForce);
            ball->SetKickDirection(m.kickDirection);
        }
        if (GameObject* fx = Instantiate(soccerEffect, ball->transform().position())) {
            if (auto* follow = fx->GetComponentInChildren<ConstrainSimple>())
                follow->target = &ball->gameObject();
        }
    }
    // A three-ball kick has already whistled in StartKick, once for all its balls, so they must
    // not add to the count here.
    if (m.style != BallStyle::ThreeBall) Whistle<M>();
    return grp;
}

template <class M>
void SpawnThree(M& m) {
    // Runs once for each of the three balls, so each gets a force and direction asked for anew.
    // They go into the spawner's fields first because the spawn below takes no such arguments.
    m.kickForce = m.GetKickForce();
    m.kickDirection = m.GetKickDirection();
    m.SpawnSoccerWithEffect(At(m.soccers, static_cast<int>(DataManager::model)),
                            At(m.effects, static_cast<int>(DataManager::effect)));
}

template <class M>
void SpawnPlayer(M& m) {
    m.livePlayer = Instantiate(At(m.players, static_cast<int>(DataManager::player)), SpawnPosition(m));
}

template <class M>
void SpawnShoeGroup(M& m) {
    // The player, the resting ball and the shoe come in one call, with no banner and no delay, and
    // both models share the selected effect.
    m.ProcessSpawnPlayer();
    const PrefabRef fx = At(m.effects, static_cast<int>(DataManager::effect));
    m.SpawnSoccerWithEffect(m.soccerStatic, fx);
    m.SpawnSoccerWithEffect(m.soccerShoe, fx);
}

// A special kick is announced, and its ball follows after the banner.
template <class M>
void Delayed(M& m, BallStyle style, void (*banner)(float)) {
    banner(kBannerY);
    m.style = style;
    // Drops whatever the spawner still has queued, so a leftover call cannot spawn into this kick.
    // It has to stand before the two calls below, or it would cancel them as well.
    m.CancelInvoke();
    m.Invoke("ProcessSpawnSoccer", kFirstDelay, [&m] { m.ProcessSpawnSoccer(); });
    m.Invoke("ProcessSpawnPlayer", kFirstDelay, [&m] { m.ProcessSpawnPlayer(); });
}

// The kick of kind k (a negative k: no special kick was drawn).
template <class M>
void StartKick(M& m, int k) {
    switch (k) {
        case 0:
            m.bananaForce = m.CaculateBananaForce();
            Delayed(m, BallStyle::Banana, &Display::ShowBanana);
            break;
        case 1:
            m.kickForce = m.GetThunderKickForce();
            // Thunder fixes its force and direction now, at the banner; the ball spawned after the
            // delay uses what is stored here.
            m.kickDirection = m.GetThunderKickDirection();
            Delayed(m, BallStyle::Thunder, &Display::ShowThunder);
            break;
        case 2:
            m.ProcessSpawnShoeGRP();
            break;  // the style of the previous kick stays
        case 3:
            m.kickForce = 1100.0f;
            m.kickDirection = m.GetCornerBallDirection();
            Delayed(m, BallStyle::CornerBall, &Display::ShowCornerball);
            break;
        case 4:
            m.style = BallStyle::ThreeBall;
            Display::Show3Ball(kBannerY);
            Whistle<M>();
            m.CancelInvoke();
            // A ball and a player come at 1.5, 2.5 and 3.5 seconds. The queue is cleared once
            // before the loop; inside it, each pass would cancel the one before.
            for (float delay : {1.5f, 2.5f, 3.5f}) {
                m.Invoke("ProcessSpawn3Soccers", delay, [&m] { m.ProcessSpawn3Soccers(); });
                m.Invoke("ProcessSpawnPlayer", delay, [&m] { m.ProcessSpawnPlayer(); });
            }
            break;
        case 5:
            m.style = BallStyle::RealFake;
            Display::ShowRealFake(kBannerY);
            m.CancelInvoke();
            // The fake ball, the real one and the player are queued for the same moment, so the
            // kick gives no hint by its timing.
            m.Invoke("ProcessSpawnFakeSoccer", kFirstDelay, [&m] { m.ProcessSpawnFakeSoccer(); });
            m.Invoke("ProcessSpawnSoccer", kFirstDelay, [&m] { m.ProcessSpawnSoccer(); });
            m.Invoke("ProcessSpawnPlayer", kFirstDelay, [&m] { m.ProcessSpawnPlayer(); });
            break;
        // Takes the negative kinds and also those above 5. A plain kick has no banner and spawns
        // at once.
        default:
            m.style = BallStyle::Normal;
            m.ProcessSpawnSoccer();
            m.ProcessSpawnPlayer();
            break;
    }
    // Closed even when the spawn is only queued and the live list is still empty, so the wait
    // behind a banner also counts as a kick under way.
    M::canSpawn = false;
}

// Draws the kind among those the level has unlocked: one more every second level.
inline int DrawKind() {
    // The upper bound is excluded: level 1 gives Range(0, 1), so kind 0 only, level 3 gives kinds
    // 0 and 1, and level 11 is the first with all of 0 to 5.
    return Random::Range(0, (LevelManager::CurrentLevel + 1) / 2);
}

template <class M>
void ReduceLive(GameObject* s) {
    auto& list = M::liveSoccers;
    // An object that is not in the list, such as one reported twice, erases nothing.
    auto it = std::find_if(list.begin(), list.end(), [s](const Handle<GameObject>& h) { return h == s; });
    if (it != list.end()) list.erase(it);
    if (list.empty()) M::canSpawn = true;
}

// Works by tag over the scene and leaves the live list as it is; ResetSpawner is what clears that.
inline void DestroyTagged() {
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Soccer")) Destroy(go);
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Effect")) Destroy(go);
}

template <class M>
void ResetSpawner() {
    // Forgets the balls without destroying them; only the player is destroyed here.
    M::liveSoccers.clear();
    M::canSpawn = true;
    if (M::livePlayer) Destroy(M::livePlayer.get());
    M::livePlayer = nullptr;
}

}  // namespace sh::spawner

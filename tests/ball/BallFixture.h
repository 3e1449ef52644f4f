#pragma once
// The Game scene's round, pitch, gloves, messages, sounds and spawners, on a 1920×1080 screen, with
// helpers to shoot one ball template at a point of the goal plane.
#include <string>
#include <vector>

#include "ball/Soccer.h"
#include "ball/SoccerManagerArcade.h"
#include "ball/SoccerManagerEndless.h"
#include "keeper/KeeperFixture.h"
#include "platform/engine/Time.h"
#include "round/DataManager.h"
#include "scenes/BallScene.h"
#include "scenes/FeedbackScene.h"

namespace sh::test {

class BallTest : public KeeperTest {
  protected:
    void SetUp() override {
        StartApp();
        World& w = world();
        w.BeginBuild();
        GameObject& gm = w.CreateObject("GameManager");
        gm.AddComponent<GameManager>();
        gm.AddComponent<NotStartState>();
        playing = &gm.AddComponent<PlayingState>();
        gm.AddComponent<PauseState>();
        gm.AddComponent<OverState>();
        gm.AddComponent<PlayAnimationState>();
        w.CreateObject("DataManager").AddComponent<DataManager>();
        BuildPitchAndKeeper(w, refs);
        BuildBallSpawners(w, refs);
        BuildFeedback(w, refs);
        playing->mySoccerManagerArcade = refs.arcadeSpawner;
        playing->mySoccerManagerEndless = refs.endlessSpawner;
        w.EndBuild();
        app().Frame();  // NotStart; the goal frame is fitted
        arcade = static_cast<SoccerManagerArcade*>(refs.arcadeSpawner.get());
        endless = static_cast<SoccerManagerEndless*>(refs.endlessSpawner.get());
    }

    // The flight direction from the spot that reaches `target` under gravity with this kick force.
    static Vector3 AimAt(const Vector3& target, float force) {
        const Vector3 from = refsSpot();
        const float speed = force * Time::fixedDeltaTime;  // one step of force on a mass of 1
        Vector3 aim = target;
        Vector3 d(0.0f);
        for (int i = 0; i < 8; ++i) {
            d = glm::normalize(aim - from);
            const float t = (from.z - target.z) / (speed * -d.z);
            aim = target + Vector3(0.0f, 0.5f * 9.81f * t * t, 0.0f);
        }
        return d;
    }
    static Vector3 refsSpot() { return pitch::kSpawnPoint; }

    // Clones a ball template at the spot with its kick, as a spawner would (no spawner involved).
    Soccer* Shoot(const PrefabRef& tpl, const Vector3& target, BallStyle style = BallStyle::Normal,
                  float force = 800.0f) {
        GameObject* group = world().Instantiate(*tpl, pitch::kSpawnPoint, kIdentity);
        Soccer* ball = group->GetComponentInChildren<Soccer>();
        ball->SetStyle(style);
        ball->SetKickForce(force);
        ball->SetKickDirection(AimAt(target, force));
        return ball;
    }

    // Runs frames until the ball leaves `state`-less flight: Hold, Goal or Out, or `seconds` pass.
    BallState RunUntilEnd(Soccer* ball, double seconds = 2.5) {
        Handle<Soccer> h(ball);
        const double until = Time::time + seconds;
        while (Time::time < until && h) {
            const BallState s = h->CurrentState();
            if (s == BallState::Hold || s == BallState::Goal || s == BallState::Out) return s;
            app().Frame();
        }
        return h ? h->CurrentState() : BallState::Static;
    }

    static PrefabRef Model(int i = 0) { return balls::MakeBallModels()[static_cast<size_t>(i)]; }

    // Messages of one template under the label anchor that are still up.
    int MessageCount(const std::string& name) const {
        int n = 0;
        for (Transform* t : refs.labelParent->transform().children()) {
            if (t->gameObject().name == name && !t->gameObject().isDestroying()) ++n;
        }
        return n;
    }

    PlayingState* playing = nullptr;
    SoccerManagerArcade* arcade = nullptr;
    SoccerManagerEndless* endless = nullptr;
};

}  // namespace sh::test

// The keeper's part of the Game scene with three balls in flight: one physics step, and one whole
// headless frame (digest, gloves, shadow, physics, followers).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "round/GameManager.h"
#include "scenes/GameScene.h"
#include "scenes/PitchScene.h"

namespace {

using namespace sh;

AppOptions BenchOptions() {
    AppOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "safehands-bench-game-scene";
    o.seed = 1;
    o.consoleLog = false;
    o.logFile = false;
    return o;
}

// Three balls from the spot toward the goal mouth: one at the gloves, one at a post, one into the net.
struct Scene {
    App app{BenchOptions()};
    Rigidbody* balls[3] = {};
    float flown = 0.0f;

    Scene() {
        World& world = app.world();
        GameSceneRefs refs;
        world.BeginBuild();
        BuildPitchAndKeeper(world, refs);
        for (int i = 0; i < 3; ++i) {
            GameObject& go = world.CreateObject("Ball" + std::to_string(i));
            go.tag = "Soccer";
            go.AddComponent<SphereCollider>().SetRadius(0.11f);
            balls[i] = &go.AddComponent<Rigidbody>();
        }
        world.EndBuild();
        app.Frame();
        GameManager::currentState = GameState::Playing;
        Kick();
    }

    void Kick() {
        const Vector3 targets[3] = {{0.0f, 1.0f, 0.0f}, {2.16f, 1.2f, 0.0f}, {-1.2f, 0.6f, 0.0f}};
        for (int i = 0; i < 3; ++i) {
            balls[i]->transform().SetPosition(pitch::kSpawnPoint +
                                              Vector3(0.3f * static_cast<float>(i - 1), 0, 0));
            balls[i]->SetVelocity(glm::normalize(targets[i] - pitch::kSpawnPoint) * 22.0f +
                                  Vector3(0, 1.5f, 0));
            balls[i]->SetAngularVelocity(Vector3(0, -15, 0));
        }
        flown = 0.0f;
    }

    // Keeps the balls in the air near the goal: they are kicked again after each second of flight.
    void Advance(float dt) {
        flown += dt;
        if (flown > 1.0f) Kick();
    }
};

void BM_GameScenePhysicsStep(benchmark::State& state) {
    Scene scene;
    PhysicsWorld& physics = PhysicsWorld::Get();
    for (auto _ : state) {
        physics.FixedStep(0.02f);
        scene.Advance(0.02f);  // a few stores; pausing the timer would cost more than this
    }
    state.counters["bodies"] = static_cast<double>(physics.objectCount());
}
BENCHMARK(BM_GameScenePhysicsStep);

void BM_GameSceneFrame(benchmark::State& state) {
    Scene scene;
    Input::SetMouseButton(0, true);
    long frame = 0;
    for (auto _ : state) {
        // The finger sweeps across the goal mouth so the gloves, tilt and shadow all change.
        const float x = 200.0f + static_cast<float>(frame++ % 120) * 12.0f;
        Input::MoveMouse(x, 300.0f + 0.3f * x);
        Input::SetMouseButton(0, true);
        scene.app.Frame();
        scene.Advance(1.0f / 60.0f);
    }
}
BENCHMARK(BM_GameSceneFrame);

}  // namespace

BENCHMARK_MAIN();

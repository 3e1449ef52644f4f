// One physics step with three fast balls in flight at a goal frame (posts, bar, gloves, triggers).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace sh;

// The folder has a fixed name and is not emptied here, so runs share it. Both logs are off, which
// keeps log output out of the timings.
AppOptions BenchOptions() {
    AppOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "safehands-bench-physics";
    o.seed = 1;
    o.consoleLog = false;
    o.logFile = false;
    return o;
}

// Adds a collider but no Rigidbody, unlike the balls. The position is the box's centre: the
// ground, 1 high and centred at y = -0.5, has its top at y = 0.
BoxCollider& Box(World& world, const std::string& name, Vector3 pos, Vector3 size, bool trigger) {
    GameObject& go = world.CreateObject(name);
    go.transform().SetLocalPosition(pos);
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return box;
}

// Sets position, velocity and spin together, so nothing of the last flight carries over. Ball 0
// starts at x = -0.5 drifting at -0.4, ball 2 at x = 0.5 drifting at 0.4. The height equals the
// ball's radius, so each starts touching the ground.
void Kick(Rigidbody& rb, int i) {
    rb.transform().SetPosition(Vector3(-0.5f + 0.5f * static_cast<float>(i), 0.11f, 11.0f));
    rb.SetVelocity(Vector3(0.4f * static_cast<float>(i - 1), 2.5f, -22.0f));
    rb.SetAngularVelocity(Vector3(0, -15, 0));
}

// Calls FixedStep directly instead of App::Frame, so the rest of a frame is not timed.
void BM_PhysicsStepThreeBalls(benchmark::State& state) {
    App app(BenchOptions());
    World& world = app.world();
    Box(world, "Ground", Vector3(0, -0.5f, 5), Vector3(30, 1, 30), false);
    Box(world, "GoalpostL", Vector3(-2.16f, 1.2f, 0), Vector3(0.1f, 2.4f, 0.1f), false);
    Box(world, "GoalpostR", Vector3(2.16f, 1.2f, 0), Vector3(0.1f, 2.4f, 0.1f), false);
    Box(world, "Crossbar", Vector3(0, 2.45f, 0), Vector3(4.4f, 0.1f, 0.1f), false);
    Box(world, "Gloves", Vector3(0, 1.0f, 0), Vector3(0.5f, 0.5f, 0.15f), false);
    Box(world, "GoalHolder", Vector3(0, 1.0f, 0.15f), Vector3(0.3f, 0.3f, 0.1f), true);
    Box(world, "Goal", Vector3(0, 1.2f, -1.0f), Vector3(4.3f, 2.4f, 1.8f), true);
    Box(world, "OutL", Vector3(-4.5f, 1.5f, -1.0f), Vector3(4, 3, 2), true);
    Box(world, "OutR", Vector3(4.5f, 1.5f, -1.0f), Vector3(4, 3, 2), true);
    Box(world, "OutT", Vector3(0, 4.0f, -1.0f), Vector3(13, 2, 2), true);
    Rigidbody* balls[3];
    for (int i = 0; i < 3; ++i) {
        GameObject& go = world.CreateObject("Ball" + std::to_string(i));
        go.AddComponent<SphereCollider>().SetRadius(0.11f);
        balls[i] = &go.AddComponent<Rigidbody>();
        // Pushes along x with -2, 0 and 2, the same way as each ball's sideways drift in Kick.
        go.AddComponent<ConstantForce>().force = Vector3(2.0f * static_cast<float>(i - 1), 0, 0);
        Kick(*balls[i], i);
    }
    PhysicsWorld& physics = PhysicsWorld::Get();
    // The first step after building the scene stays out of the timing.
    physics.FixedStep(0.02f);
    // Counts timed steps since the last kick. At 30 steps of 0.02 s a flight lasts 0.6 s; at 22
    // per second an unhindered ball covers 13.2, from z = 11 to past the goal line at z = 0.
    int step = 0;
    for (auto _ : state) {
        // Re-kick before the balls settle, so every step has three balls in flight.
        if (++step == 30) {
            step = 0;
            for (int i = 0; i < 3; ++i) Kick(*balls[i], i);
        }
        physics.FixedStep(0.02f);
    }
    state.counters["objects"] = static_cast<double>(physics.objectCount());
}
BENCHMARK(BM_PhysicsStepThreeBalls);

}  // namespace

BENCHMARK_MAIN();

/*
 * Builds the short-lived effect prefabs of a round and equips a ball to set them off. Each effect
 * captures its mesh recipes in a build function that puts additive ring meshes on the root or its
 * children and gives them an EffectPulse for scale and alpha. AddBallFeedback adds a trail and a
 * BallFeedback to the ball and passes the trail and the three prefabs to that watcher.
 */
#include "scenes/Effects.h"

#include "feedback/BallFeedback.h"
#include "feedback/EffectPulse.h"
#include "platform/engine/World.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace sh::effects {
namespace {

// Every effect adds light (never covers what is behind it) and lights both faces.
Material Glow(const Color& c) {
    Material m(c, ShaderKind::Additive);
    m.doubleSided = true;
    return m;
}

GameObject& Ring(GameObject& parent, const char* name, const LazyMesh& mesh, const Color& c) {
    GameObject& go = World::Current().CreateObject(name, &parent.transform());
    go.AddComponent<MeshRenderer>(mesh, Glow(c));
    return go;
}

// The alpha is given here as well as in the material's colour, so a change of brightness usually
// means changing both numbers.
EffectPulse& Pulse(GameObject& go, float life, float from, float to, float alpha, float delay = 0.0f) {
    auto& p = go.AddComponent<EffectPulse>();
    p.life = life;
    p.startScale = from;
    p.endScale = to;
    p.startAlpha = alpha;
    p.delay = delay;
    return p;
}

}  // namespace

PrefabRef CatchRing() {
    const LazyMesh halo = LazyMesh::Of([] { return Mesh::Ring(0.24f, 0.32f, 40); });
    const LazyMesh flash = LazyMesh::Of([] { return Mesh::Ring(0.0f, 0.3f, 32); });
    return MakePrefab("CatchRing", [halo, flash](GameObject& root) {
        root.tag = "Effect";
        // The halo round the gloves, and a soft disc that flashes and is gone first.
        root.AddComponent<MeshRenderer>(halo, Glow(Color(1.0f, 0.9f, 0.45f, 1.0f)));
        // Scaled from 0.5 to 1.35, the halo's outer radius of 0.32 grows from 0.16 to about 0.43.
        Pulse(root, 0.45f, 0.5f, 1.35f, 1.0f);
        GameObject& disc = World::Current().CreateObject("Flash", &root.transform());
        disc.AddComponent<MeshRenderer>(flash, Glow(Color(1.0f, 1.0f, 0.8f, 0.6f)));
        Pulse(disc, 0.18f, 0.6f, 1.1f, 0.6f);
    });
}

PrefabRef BlockSpark() {
    const LazyMesh star = LazyMesh::Of([] { return Mesh::Ring(0.0f, 0.12f, 16); });
    return MakePrefab("BlockSpark", [star](GameObject& root) {
        root.tag = "Effect";
        Material mat = Glow(Color(1.0f, 0.75f, 0.3f, 1.0f));
        ParticleSystem& ps = ParticleSystem::AddTo(root, mat);
        ps.loop = false;
        ps.duration = 0.2f;
        // No steady emission: the particles come from the single burst of 18 at time zero.
        ps.rateOverTime = 0.0f;
        ps.bursts = {{0.0f, 18}};
        ps.shape = ParticleShape::Sphere;
        ps.radius = 0.03f;
        ps.startLifetime = MinMax(0.15f, 0.3f);
        ps.startSpeed = MinMax(3.0f, 5.5f);
        ps.startSize = MinMax(0.02f, 0.05f);
        ps.endSizeMultiplier = 0.1f;
        ps.endColorMultiplier = Color(1.0f, 0.6f, 0.3f, 0.0f);
        // Sparks already in flight stay in the world and do not follow the root if it moves.
        ps.simulationSpace = SimulationSpace::World;
        // A star-like flash at the point of contact.
        GameObject& flash = Ring(root, "Flash", star, Color(1.0f, 0.95f, 0.7f, 0.8f));
        Pulse(flash, 0.15f, 0.5f, 1.4f, 0.8f);
        // Half a second outlasts the longest spark (0.3) and the flash (0.15), so nothing is cut
        // off in view.
        World::Current().DestroyAfter(&root, 0.5f);
    });
}

PrefabRef GoalRipple() {
    const LazyMesh wave1 = LazyMesh::Of([] { return Mesh::Ring(0.16f, 0.22f, 40); });
    const LazyMesh wave2 = LazyMesh::Of([] { return Mesh::Ring(0.16f, 0.2f, 40); });
    return MakePrefab("GoalRipple", [wave1, wave2](GameObject& root) {
        root.tag = "Effect";
        // Two rings spreading from where the ball went in, the second a moment after the first;
        // hollow, so the ball inside stays in view.
        const Color net(0.85f, 0.92f, 1.0f, 0.7f);
        GameObject& first = Ring(root, "Wave1", wave1, net);
        Pulse(first, 0.6f, 1.0f, 3.2f, 0.7f);
        GameObject& second = Ring(root, "Wave2", wave2, net);
        // Starting 0.12 late and running 0.6, this wave ends at 0.72, before the root goes at 0.8.
        // Raise that limit along with these times. It reaches 0.2 * 2.6 = 0.52, inside the first
        // wave's 0.22 * 3.2 = 0.70.
        Pulse(second, 0.6f, 1.0f, 2.6f, 0.5f, 0.12f);
        World::Current().DestroyAfter(&root, 0.8f);
    });
}

void AddBallFeedback(GameObject& ball, const BallEffects& effects) {
    auto& trail = ball.AddComponent<TrailRenderer>();
    trail.SetMaterial(Material(Color(1.0f), ShaderKind::Additive));
    trail.startWidth = 0.14f;  // narrower than the ball, so its head never covers it
    trail.endWidth = 0.0f;
    trail.time = 0.4f;
    trail.minVertexDistance = 0.08f;
    // The trail starts silent; the watcher below gets the pointer to it, so an ordinary kick need
    // not draw one.
    trail.emitting = false;
    auto& fb = ball.AddComponent<BallFeedback>();
    fb.trail = &trail;
    fb.catchEffect = effects.catchRing;
    fb.blockEffect = effects.blockSpark;
    fb.goalEffect = effects.goalRipple;
}

}  // namespace sh::effects

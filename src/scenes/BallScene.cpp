#include "scenes/BallScene.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string_view>

#include "ball/BallGroup.h"
#include "ball/HintPoint.h"
#include "ball/Player.h"
#include "ball/Soccer.h"
#include "ball/SoccerAddLife.h"
#include "ball/SoccerManagerArcade.h"
#include "ball/SoccerManagerEndless.h"
#include "ball/SoccerShoe.h"
#include "ball/SoccerStatic.h"
#include "keeper/ConstrainSimple.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "scenes/Effects.h"

namespace sh {
namespace balls {
namespace {

const Vector3 kSpot{0.0f, 0.11f, 11.0f};
constexpr float kEffectLifetime = 4.5f;

const Color kWhite{0.96f, 0.96f, 0.96f, 1.0f};
const Color kBlack{0.06f, 0.06f, 0.07f, 1.0f};

// The twelve vertex directions of an icosahedron: the pentagon centres of a classic ball.
const std::vector<Vector3>& PentagonCentres() {
    static const std::vector<Vector3> dirs = [] {
        const float p = (1.0f + std::sqrt(5.0f)) * 0.5f;
        std::vector<Vector3> d;
        for (float a : {-1.0f, 1.0f})
            for (float b : {-p, p}) {
                d.push_back(glm::normalize(Vector3(0.0f, a, b)));
                d.push_back(glm::normalize(Vector3(a, b, 0.0f)));
                d.push_back(glm::normalize(Vector3(b, 0.0f, a)));
            }
        return d;
    }();
    return dirs;
}

enum class Pattern { Pentagons, Stripes, Panels, Seams, Laces, Cross, Plain };

Pattern PatternOf(const char* name) {
    const std::string_view n(name);
    if (n == "pentagons") return Pattern::Pentagons;
    if (n == "stripes") return Pattern::Stripes;
    if (n == "panels") return Pattern::Panels;
    if (n == "seams") return Pattern::Seams;
    if (n == "laces") return Pattern::Laces;
    if (n == "cross") return Pattern::Cross;
    return Pattern::Plain;  // "bomb" and plain
}

// The colour of a point of the unit sphere under a pattern.
Color PatternColor(Pattern pattern, const Vector3& n, const Color& a, const Color& b) {
    switch (pattern) {
        case Pattern::Pentagons:
            for (const Vector3& c : PentagonCentres())
                if (glm::dot(n, c) > 0.93f) return b;
            return a;
        case Pattern::Stripes:
            return std::fmod(std::abs(n.y) * 4.0f, 1.0f) < 0.5f ? a : b;
        case Pattern::Panels: {  // volleyball: three bands of panels on each axis pair
            const float m = std::max({std::abs(n.x), std::abs(n.y), std::abs(n.z)});
            const float side = m == std::abs(n.x) ? n.y : (m == std::abs(n.y) ? n.z : n.x);
            return std::abs(side) < 0.2f ? b : a;
        }
        case Pattern::Seams:  // basketball
            return (std::abs(n.x) < 0.04f || std::abs(n.y) < 0.04f || std::abs(std::abs(n.z) - 0.75f) < 0.04f)
                       ? b
                       : a;
        case Pattern::Laces:
            return (std::abs(n.x) < 0.08f && n.y > 0.6f) ? b : a;
        case Pattern::Cross:
            return (std::abs(n.x) < 0.25f || std::abs(n.y) < 0.25f) ? b : a;
        case Pattern::Plain:
            break;
    }
    return a;
}

MeshRef BallMesh(const Look& look) {
    auto mesh = Mesh::Sphere(kRadius * look.size, 24);
    mesh->name = look.name;
    mesh->colors.resize(mesh->vertices.size());
    const Pattern pattern = PatternOf(look.pattern);
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        const Vector3 n = glm::normalize(mesh->vertices[i]);
        mesh->colors[i] = PatternColor(pattern, n, look.primary, look.secondary);
        mesh->vertices[i] *= look.stretch;
    }
    if (std::string(look.pattern) == "bomb") {
        auto fuse = Mesh::Cylinder(0.015f, 0.06f, 8);
        const size_t before = mesh->vertices.size();
        mesh->Append(*fuse,
                     glm::translate(glm::mat4(1.0f), Vector3(0.0f, kRadius * look.size + 0.02f, 0.0f)));
        mesh->colors.resize(mesh->vertices.size());
        for (size_t i = before; i < mesh->colors.size(); ++i)
            mesh->colors[i] = Color(0.85f, 0.65f, 0.25f, 1.0f);
    }
    mesh->RecalculateBounds();
    return mesh;
}

LazyMesh LazyBallMesh(const Look& look) {
    return LazyMesh::Of([look] { return BallMesh(look); });
}

// The ball object under a group root: tag, body, shape, constant force, looks.
template <class Ball>
Ball& AddBall(GameObject& root, const char* name, LazyMesh mesh, const Look& look, const PrefabRef& hint,
              const effects::BallEffects& fx) {
    root.AddComponent<BallGroup>();
    GameObject& ball = World::Current().CreateObject(name, &root.transform());
    ball.tag = "Soccer";
    auto& body = ball.AddComponent<Rigidbody>();
    body.mass = kMass;
    auto& col = ball.AddComponent<SphereCollider>();
    col.radius = kRadius;
    col.bounciness = 0.5f;
    ball.AddComponent<ConstantForce>();
    ball.AddComponent<MeshRenderer>(std::move(mesh), Material(Color(1.0f)));
    auto& lookData = ball.AddComponent<BallLook>();
    lookData.pattern = look.pattern;
    lookData.primary = look.primary;
    lookData.secondary = look.secondary;
    lookData.size = look.size;
    lookData.stretch = look.stretch;
    Ball& soccer = ball.AddComponent<Ball>();
    soccer.hintPoint = hint;
    effects::AddBallFeedback(ball, fx);
    return soccer;
}

template <class Ball>
PrefabRef BallPrefab(const Look& look, LazyMesh mesh, const PrefabRef& hint, const effects::BallEffects& fx) {
    std::string name = look.name;
    return MakePrefab(name, [mesh = std::move(mesh), look, hint, fx](GameObject& root) {
        AddBall<Ball>(root, "Ball", mesh, look, hint, fx);
    });
}

MeshRef ShoeMesh() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Shoe";
    const auto sole = Mesh::Box(Vector3(0.1f, 0.03f, 0.28f));
    const auto upper = Mesh::Capsule(0.055f, 0.24f, 12);
    mesh->Append(*sole, glm::translate(glm::mat4(1.0f), Vector3(0.0f, -0.05f, 0.0f)));
    mesh->Append(*upper, glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), Vector3(1.0f, 0.0f, 0.0f)));
    mesh->colors.assign(mesh->vertices.size(), Color(0.1f, 0.1f, 0.12f, 1.0f));
    for (size_t i = 0; i < sole->vertices.size(); ++i) mesh->colors[i] = kWhite;
    mesh->RecalculateBounds();
    return mesh;
}

GameObject& Part(GameObject& parent, const char* name, const Vector3& pos, LazyMesh mesh, const Color& c) {
    GameObject& go = World::Current().CreateObject(name, &parent.transform());
    go.transform().localPosition = pos;
    if (mesh) go.AddComponent<MeshRenderer>(std::move(mesh), Material(c));
    return go;
}

// A follower of the ball that removes itself once its ball is gone.
GameObject& EffectRoot(GameObject& root) {
    root.tag = "Effect";
    root.AddComponent<ConstrainSimple>().lockY = false;
    root.AddComponent<BallGroup>().destroyAfterSeconds = kEffectLifetime;
    return root;
}

PrefabRef ParticleEffect(const char* name, Color from, Color to, float size, float rate, float gravity) {
    return MakePrefab(name, [=](GameObject& root) {
        EffectRoot(root);
        ParticleSystem& ps = ParticleSystem::AddTo(root, Material(Color(1.0f), ShaderKind::Additive));
        ps.startColor = from;
        ps.startColorMax = to;
        ps.startSize = MinMax(size * 0.6f, size);
        ps.startLifetime = MinMax(0.25f, 0.5f);
        ps.startSpeed = MinMax(0.2f, 0.8f);
        ps.rateOverTime = rate;
        ps.shape = ParticleShape::Sphere;
        ps.radius = kRadius;
        ps.gravityModifier = gravity;
        ps.endSizeMultiplier = 0.2f;
        ps.endColorMultiplier = Color(1.0f, 1.0f, 1.0f, 0.0f);
        ps.simulationSpace = SimulationSpace::World;
        ps.maxParticles = 300;
    });
}

PrefabRef TrailEffect(const char* name, Gradient gradient, float width, float time) {
    return MakePrefab(name, [=](GameObject& root) {
        EffectRoot(root);
        auto& trail = root.AddComponent<TrailRenderer>();
        trail.SetMaterial(Material(Color(1.0f), ShaderKind::Additive));
        trail.colorGradient = gradient;
        trail.startWidth = width;
        trail.endWidth = 0.0f;
        trail.time = time;
        trail.minVertexDistance = 0.05f;
    });
}

}  // namespace

const std::vector<Look>& ModelLooks() {
    static const std::vector<Look> looks = {
        {"Soccer01", "pentagons", kWhite, kBlack},
        {"Soccer02", "pentagons", Color(0.98f, 0.85f, 0.1f, 1.0f), Color(0.1f, 0.2f, 0.7f, 1.0f)},
        {"Soccer03", "pentagons", Color(0.9f, 0.15f, 0.15f, 1.0f), kWhite},
        {"Basketball01", "seams", Color(0.93f, 0.45f, 0.1f, 1.0f), kBlack, 1.1f},
        {"Bomb01", "bomb", Color(0.12f, 0.12f, 0.14f, 1.0f), Color(0.3f, 0.3f, 0.33f, 1.0f)},
        {"Football01", "laces", Color(0.45f, 0.22f, 0.1f, 1.0f), kWhite, 1.0f, Vector3(0.8f, 0.8f, 1.35f)},
        {"Football02", "laces", Color(0.1f, 0.3f, 0.7f, 1.0f), kWhite, 1.0f, Vector3(0.8f, 0.8f, 1.35f)},
        {"Soccer04", "stripes", kWhite, Color(0.1f, 0.55f, 0.2f, 1.0f)},
        {"Volleyball01", "panels", Color(0.98f, 0.9f, 0.3f, 1.0f), Color(0.15f, 0.35f, 0.85f, 1.0f)},
        {"Soccer05", "pentagons", Color(0.2f, 0.8f, 0.3f, 1.0f), kBlack},
        {"Soccer06", "pentagons", Color(0.2f, 0.5f, 0.95f, 1.0f), kWhite},
        {"Soccer07", "pentagons", Color(0.6f, 0.2f, 0.8f, 1.0f), Color(0.98f, 0.85f, 0.1f, 1.0f)},
        {"Soccer08", "pentagons", Color(1.0f, 0.5f, 0.1f, 1.0f), kBlack},
        {"Soccer09", "stripes", Color(0.9f, 0.1f, 0.1f, 1.0f), kWhite},
        {"Soccer10", "stripes", Color(0.1f, 0.2f, 0.6f, 1.0f), Color(0.98f, 0.85f, 0.1f, 1.0f)},
        {"Soccer11", "pentagons", Color(0.95f, 0.4f, 0.7f, 1.0f), kWhite},
        {"Soccer12", "pentagons", kBlack, Color(0.9f, 0.75f, 0.2f, 1.0f)},
        {"Soccer13", "stripes", Color(0.1f, 0.7f, 0.7f, 1.0f), kWhite},
        {"Soccer14", "pentagons", Color(0.75f, 0.75f, 0.78f, 1.0f), Color(0.2f, 0.2f, 0.25f, 1.0f)},
        {"Soccer15", "stripes", Color(0.98f, 0.85f, 0.1f, 1.0f), kBlack},
    };
    return looks;
}

PrefabRef MakeHintPoint() {
    // Made with the prefab and shared by every marker: a goal in a round builds no geometry.
    const LazyMesh disc = LazyMesh::Of([] {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "HintPoint";
        mesh->Append(*Mesh::Cylinder(0.18f, 0.002f, 24),
                     glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), Vector3(1.0f, 0.0f, 0.0f)));
        mesh->RecalculateBounds();
        return mesh;
    });
    return MakePrefab("HintPoint", [disc](GameObject& root) {
        root.AddComponent<MeshRenderer>(disc,
                                        Material(Color(1.0f, 0.25f, 0.2f, 0.8f), ShaderKind::Transparent));
        root.AddComponent<HintPoint>();
    });
}

namespace {

const Look kLifeLook{"SoccerLife", "cross", kWhite, Color(0.9f, 0.1f, 0.15f, 1.0f)};

std::vector<LazyMesh> ModelMeshes() {
    std::vector<LazyMesh> meshes;
    for (const Look& look : ModelLooks()) meshes.push_back(LazyBallMesh(look));
    return meshes;
}

std::vector<PrefabRef> BallModels(const std::vector<LazyMesh>& meshes, const PrefabRef& hint,
                                  const effects::BallEffects& fx) {
    std::vector<PrefabRef> out;
    const auto& looks = ModelLooks();
    for (size_t i = 0; i < looks.size(); ++i)
        out.push_back(BallPrefab<Soccer>(looks[i], meshes[i], hint, fx));
    return out;
}

PrefabRef Shoe(const PrefabRef& hint, const effects::BallEffects& fx) {
    const LazyMesh mesh = LazyMesh::Of(&ShoeMesh);
    const Look look{"Shoe", "shoe", Color(0.1f, 0.1f, 0.12f, 1.0f), kWhite};
    return MakePrefab("SoccerShoe", [mesh, look, hint, fx](GameObject& root) {
        AddBall<SoccerShoe>(root, "Shoe", mesh, look, hint, fx);
    });
}

}  // namespace

std::vector<PrefabRef> MakeBallModels() {
    return BallModels(ModelMeshes(), MakeHintPoint(), effects::BallEffects{});
}

PrefabRef MakeLifeBall() {
    return BallPrefab<SoccerAddLife>(kLifeLook, LazyBallMesh(kLifeLook), MakeHintPoint(), effects::BallEffects{});
}

PrefabRef MakeStaticBall() {
    return BallPrefab<SoccerStatic>(ModelLooks()[0], LazyBallMesh(ModelLooks()[0]), nullptr,
                                    effects::BallEffects{});
}

PrefabRef MakeShoe() {
    return Shoe(MakeHintPoint(), effects::BallEffects{});
}

std::vector<PrefabRef> MakeEffects() {
    return {
        nullptr,
        ParticleEffect("Fire01", Color(1.0f, 0.55f, 0.1f, 1.0f), Color(1.0f, 0.2f, 0.05f, 1.0f), 0.18f, 90.0f,
                       -0.3f),
        ParticleEffect("Fire02", Color(0.3f, 0.6f, 1.0f, 1.0f), Color(0.6f, 0.2f, 1.0f, 1.0f), 0.18f, 90.0f,
                       -0.3f),
        TrailEffect("Effect03", Gradient(Color(1.0f, 1.0f, 1.0f, 0.9f), Color(1.0f, 1.0f, 1.0f, 0.0f)), 0.2f,
                    0.35f),
        TrailEffect("Effect04",
                    Gradient({{0.0f, Color(1.0f, 0.2f, 0.2f, 1.0f)},
                              {0.33f, Color(1.0f, 0.9f, 0.2f, 1.0f)},
                              {0.66f, Color(0.2f, 0.8f, 1.0f, 1.0f)},
                              {1.0f, Color(0.6f, 0.2f, 1.0f, 0.0f)}}),
                    0.22f, 0.5f),
        ParticleEffect("Effect05", Color(1.0f, 0.95f, 0.5f, 1.0f), Color(1.0f, 1.0f, 1.0f, 1.0f), 0.07f,
                       120.0f, 0.5f),
        ParticleEffect("Effect06", Color(0.3f, 1.0f, 0.4f, 1.0f), Color(0.1f, 0.6f, 0.2f, 1.0f), 0.12f, 70.0f,
                       0.0f),
    };
}

std::vector<PrefabRef> MakeKickers() {
    struct Kit {
        const char* name;
        Color shirt, shorts, skin;
    };
    const Kit kits[] = {
        {"Player01", Color(0.85f, 0.1f, 0.1f, 1.0f), kWhite, Color(0.93f, 0.75f, 0.6f, 1.0f)},
        {"Player02", Color(0.1f, 0.3f, 0.85f, 1.0f), kBlack, Color(0.55f, 0.38f, 0.25f, 1.0f)},
        {"Player03", Color(0.98f, 0.85f, 0.1f, 1.0f), Color(0.1f, 0.5f, 0.2f, 1.0f),
         Color(0.8f, 0.6f, 0.45f, 1.0f)},
    };
    // One body for every kit, coloured by the material: built at the first kick, so a kick after it
    // builds no geometry.
    struct Body {
        LazyMesh torso, head, shorts, limb;
    };
    auto shared = std::make_shared<Body>();
    std::vector<PrefabRef> out;
    for (const Kit& kit : kits) {
        out.push_back(MakePrefab(kit.name, [kit, shared](GameObject& root) {
            if (!shared->torso) {
                shared->torso = LazyMesh::Of([] { return Mesh::Capsule(0.2f, 0.75f, 12); });
                shared->head = LazyMesh::Of([] { return Mesh::Sphere(0.12f, 12); });
                shared->shorts = LazyMesh::Of([] { return Mesh::Box(Vector3(0.36f, 0.2f, 0.24f)); });
                shared->limb = LazyMesh::Of([] { return Mesh::Capsule(0.07f, 0.8f, 8); });
            }
            auto& player = root.AddComponent<Player>();
            auto& anim = root.AddComponent<PlayerAnimation>();
            GameObject& body = Part(root, "Body", anim.runFrom, nullptr, kit.shirt);
            Part(body, "Torso", Vector3(0.0f, 1.2f, 0.0f), shared->torso, kit.shirt);
            Part(body, "Head", Vector3(0.0f, 1.72f, 0.0f), shared->head, kit.skin);
            Part(body, "Shorts", Vector3(0.0f, 0.82f, 0.0f), shared->shorts, kit.shorts);
            Part(body, "Standing", Vector3(-0.1f, 0.4f, 0.0f), shared->limb, kit.skin);
            // The kicking leg turns about the hip.
            GameObject& leg = Part(body, "Leg", Vector3(0.1f, 0.8f, 0.0f), nullptr, kit.skin);
            Part(leg, "Shin", Vector3(0.0f, -0.4f, 0.0f), shared->limb, kit.skin);
            anim.body = &body;
            anim.leg = &leg;
            player.playerAnimation = &anim;
        }));
    }
    return out;
}

}  // namespace balls

namespace {
// What both spawners shoot, made once: the same templates for either mode, and one set of meshes
// and effects shared by every ball.
struct SpawnerArt {
    std::vector<PrefabRef> soccers, effects, players;
    PrefabRef shoe, statics, life;

    SpawnerArt() {
        const effects::BallEffects fx;
        const PrefabRef hint = balls::MakeHintPoint();
        const std::vector<LazyMesh> meshes = balls::ModelMeshes();
        soccers = balls::BallModels(meshes, hint, fx);
        effects = balls::MakeEffects();
        shoe = balls::Shoe(hint, fx);
        statics = balls::BallPrefab<SoccerStatic>(balls::ModelLooks()[0], meshes[0], nullptr, fx);
        players = balls::MakeKickers();
        life =
            balls::BallPrefab<SoccerAddLife>(balls::kLifeLook, balls::LazyBallMesh(balls::kLifeLook), hint, fx);
    }
};

template <class M>
M& AddSpawner(World& world, const char* name, const Handle<GameObject>& spawnPoint, const SpawnerArt& art) {
    GameObject& go = world.CreateObject(name);
    M& m = go.AddComponent<M>();
    m.spawnPoint = spawnPoint;
    m.soccers = art.soccers;
    m.effects = art.effects;
    m.soccerShoe = art.shoe;
    m.soccerStatic = art.statics;
    m.players = art.players;
    m.SetEnabled(false);
    return m;
}
}  // namespace

void BuildBallSpawners(World& world, GameSceneRefs& refs) {
    if (!refs.spawnPoint) {
        GameObject& spot = world.CreateObject("SpawnPoint");
        spot.transform().localPosition = balls::kSpot;
        refs.spawnPoint = &spot;
    }
    const SpawnerArt art;
    auto& arcade = AddSpawner<SoccerManagerArcade>(world, "SoccerManagerArcade", refs.spawnPoint, art);
    arcade.soccerLife = art.life;
    refs.arcadeSpawner = &arcade;
    auto& endless = AddSpawner<SoccerManagerEndless>(world, "SoccerManagerEndless", refs.spawnPoint, art);
    refs.endlessSpawner = &endless;
}

}  // namespace sh

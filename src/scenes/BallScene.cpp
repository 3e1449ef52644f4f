/*
 * Builds the templates for everything shot at the goal: the balls, the shoe, the effects that
 * trail them, the goal marker and the kickers. A Look becomes a BallArt holding a mesh recipe and
 * a cached texture, and AddBall turns that into a ball object each time a prefab is instantiated.
 * Geometry and textures are put off until needed and then shared through the captured BallArt or
 * Body, so further balls or kickers reuse them. SpawnerArt gathers one set of templates, and
 * BuildBallSpawners hands that set to the arcade and endless managers, which both start disabled.
 */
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
#include "platform/engine/App.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/LazyMesh.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"
#include "scenes/BallPatterns.h"
#include "scenes/Effects.h"

namespace sh {
namespace balls {
namespace {

// Used as the spawn point's local position when the scene refs bring none of their own.
const Vector3 kSpot{0.0f, 0.11f, 11.0f};
constexpr float kEffectLifetime = 4.5f;
constexpr float kOverGlovesAlpha = 0.99f;  // below 1: blended, yet as good as solid
constexpr int kOverGlovesOrder = 1;

const Color kWhite{0.96f, 0.96f, 0.96f, 1.0f};
const Color kBlack{0.06f, 0.06f, 0.07f, 1.0f};

// Smooth enough that its outline stays round at the store preview's size; the pattern is a texture.
constexpr int kBallSegments = 48;

// Builds the sphere at the look's size, then squashes it by the look's stretch. Normals are
// divided by the stretch, not multiplied, because that keeps them at right angles to the squashed
// surface. With a stretch of (0.8, 0.8, 1.35), the normal (0.71, 0, 0.71) becomes about (0.86, 0,
// 0.51) once it has unit length again.
MeshRef BallMesh(const Look& look) {
    auto mesh = Mesh::Sphere(kRadius * look.size, kBallSegments);
    mesh->name = look.name;
    for (Vector3& v : mesh->vertices) v *= look.stretch;
    for (Vector3& n : mesh->normals) n = glm::normalize(n / look.stretch);
    if (std::string_view(look.pattern) == "bomb") {
        // The fuse and its spark, coloured by their vertices over the texture's white top.
        const float top = kRadius * look.size;
        // Marks where the sphere's vertices end. The loop below starts here, so the sphere keeps
        // its own uvs and plain white vertex colours.
        const size_t before = mesh->vertices.size();
        mesh->colors.assign(before, Color(1.0f));
        auto fuse = Mesh::Cylinder(0.012f, 0.07f, 12);
        // The rotation applies first and the move second, so the fuse tilts in place before it is
        // lifted to the top. Minus 15 degrees about z leans its upper end toward +x, which is why
        // the spark sits at x 0.02 and the fuse at 0.01.
        mesh->Append(*fuse, glm::rotate(glm::translate(glm::mat4(1.0f), Vector3(0.01f, top + 0.025f, 0.0f)),
                                        glm::radians(-15.0f), Vector3(0.0f, 0.0f, 1.0f)));
        // Vertices from here on belong to the spark, those between `before` and here to the fuse.
        // This depends on the fuse being appended first.
        const size_t spark = mesh->vertices.size();
        mesh->Append(*Mesh::Sphere(0.02f, 10),
                     glm::translate(glm::mat4(1.0f), Vector3(0.02f, top + 0.065f, 0.0f)));
        mesh->colors.resize(mesh->vertices.size());
        // Puts every added vertex at the top pole of the texture, where the bomb pattern is white,
        // so the vertex colours show nearly unchanged. Without it the fuse and spark would pick up
        // iron and brass from their own uvs. The spark's red and green lie above 1, brighter than
        // the white beneath.
        for (size_t i = before; i < mesh->colors.size(); ++i) {
            mesh->colors[i] = i < spark ? Color(0.78f, 0.66f, 0.45f, 1.0f) : Color(1.6f, 1.3f, 0.4f, 1.0f);
            mesh->uv[i] = Vector2(0.5f, 1.0f);
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

// A ball's look with its texture, painted when the first ball of that look is made, and only where
// something is drawn: a headless round never paints one.
struct BallArt {
    Look look;
    LazyMesh mesh;        // made when first drawn
    bool painted = true;  // a ball's sphere takes the pattern; the shoe has its own colours
    mutable TextureRef texture;

    // Fills the cache on a const object, hence the mutable field: prefabs hold their art as
    // pointers to const. The result stays empty for unpainted art and in a headless app, while
    // code running with no current app does paint. Painted stores textures by look name, so two
    // looks with one name would both get the texture painted first.
    const TextureRef& Texture() const {
        if (!texture && painted && !(App::HasCurrent() && App::Current().options().headless))
            texture = ballpatterns::Painted(look.name, look.pattern, look.primary, look.secondary);
        return texture;
    }
};
using BallArtRef = std::shared_ptr<const BallArt>;

// The recipe captures its own copy of the look, so it does not depend on the caller's reference
// still being alive when the mesh is first drawn.
BallArtRef MakeBallArt(const Look& look) {
    auto art = std::make_shared<BallArt>();
    art->look = look;
    art->mesh = LazyMesh::Of([look] { return BallMesh(look); });
    return art;
}

// The ball object under a group root: tag, body, shape, constant force, looks.
template <class Ball>
Ball& AddBall(GameObject& root, const char* name, const BallArt& art, const PrefabRef& hint,
              const effects::BallEffects& fx) {
    // The order below gives the object its body and collider before the Ball component is added.
    // The child is created in World::Current(), so that must be the world that holds `root`.
    const Look& look = art.look;
    root.AddComponent<BallGroup>();
    GameObject& ball = World::Current().CreateObject(name, &root.transform());
    ball.tag = "Soccer";
    auto& body = ball.AddComponent<Rigidbody>();
    body.mass = kMass;
    auto& col = ball.AddComponent<SphereCollider>();
    // The collider ignores the look's size and stretch, so each ball bounces as the same sphere.
    // Basketball01, with size 1.1, is drawn a tenth larger than it collides, and the long
    // footballs still collide as round ones.
    col.SetRadius(kRadius);
    col.SetBounciness(0.5f);
    ball.AddComponent<ConstantForce>();
    // The gloves in play are see-through and write no depth: a ball in the blended queue, drawn
    // after them, shows over them while it is still behind, instead of only at the last moment.
    Material material(Color(1.0f, 1.0f, 1.0f, kOverGlovesAlpha));
    // The first ball of a look may paint its texture here, which takes time unless the texture was
    // asked for earlier, as SpawnerArt does for the equipped ball.
    material.texture = art.Texture();
    ball.AddComponent<MeshRenderer>(art.mesh, material).sortingOrder = kOverGlovesOrder;
    auto& lookData = ball.AddComponent<BallLook>();
    lookData.pattern = look.pattern;
    lookData.primary = look.primary;
    lookData.secondary = look.secondary;
    lookData.size = look.size;
    lookData.stretch = look.stretch;
    Ball& soccer = ball.AddComponent<Ball>();
    // Set after the component has been added, so it is not yet there while AddComponent runs. It
    // is null for the SoccerStatic prefabs made here.
    soccer.hintPoint = hint;
    effects::AddBallFeedback(ball, fx);
    return soccer;
}

// The prefab takes the look's name while the child object is called "Ball" for each look. The
// lambda holds the art by shared pointer, so balls from one prefab share one mesh and one texture,
// and the art lives as long as the prefab does.
template <class Ball>
PrefabRef BallPrefab(const BallArtRef& art, const PrefabRef& hint, const effects::BallEffects& fx) {
    std::string name = art->look.name;
    return MakePrefab(name,
                      [art, hint, fx](GameObject& root) { AddBall<Ball>(root, "Ball", *art, hint, fx); });
}

// The capsule is turned a quarter about x so that it lies along z, the sole's long side. All
// vertices are first made dark, then the sole's are made white.
MeshRef ShoeMesh() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Shoe";
    const auto sole = Mesh::Box(Vector3(0.1f, 0.03f, 0.28f));
    const auto upper = Mesh::Capsule(0.055f, 0.24f, 12);
    mesh->Append(*sole, glm::translate(glm::mat4(1.0f), Vector3(0.0f, -0.05f, 0.0f)));
    mesh->Append(*upper, glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), Vector3(1.0f, 0.0f, 0.0f)));
    mesh->colors.assign(mesh->vertices.size(), Color(0.1f, 0.1f, 0.12f, 1.0f));
    // Relies on the sole having been appended first, so its vertices hold the indices from 0 up.
    // Swapping the two Append calls would whiten part of the upper instead.
    for (size_t i = 0; i < sole->vertices.size(); ++i) mesh->colors[i] = kWhite;
    mesh->RecalculateBounds();
    return mesh;
}

// An empty mesh gives a bare joint with no renderer, and its colour is then unused. The position
// is relative to the parent, so moving or turning a parent carries its parts along.
GameObject& Part(GameObject& parent, const char* name, const Vector3& pos, LazyMesh mesh, const Color& c) {
    GameObject& go = World::Current().CreateObject(name, &parent.transform());
    go.transform().SetLocalPosition(pos);
    if (mesh) go.AddComponent<MeshRenderer>(std::move(mesh), Material(c));
    return go;
}

// A follower of the ball that removes itself once its ball is gone.
GameObject& EffectRoot(GameObject& root) {
    root.tag = "Effect";
    root.AddComponent<ConstrainSimple>().lockY = false;
    // The same component that sits on a ball's group root, here with a time set.
    root.AddComponent<BallGroup>().destroyAfterSeconds = kEffectLifetime;
    return root;
}

// Filled by position in the brace lists below, so a field added or moved in the middle would shift
// the later values. In Effect05 the three ranges are size 0.07 to 0.13, lifetime 0.3 to 0.6 and
// speed 0.3 to 1.0, followed by rate 160 and gravity 0.5.
struct Sparks {
    Color from, to;
    MinMax size, lifetime, speed;
    float rate, gravity;
    // A factor on the starting size, reached at the end of a particle's life: below 1 it shrinks,
    // above 1 it grows, as the smoke does.
    float endSize = 0.2f;
    // A factor on the starting colour. The default keeps the hue and fades the alpha to zero, so
    // particles do not vanish abruptly.
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    ShaderKind shader = ShaderKind::Transparent;
};

// Particles left behind in the world as the ball flies. Alpha-blended ones read against the bright
// sky, where added light would wash out to white.
ParticleSystem& AddSparks(GameObject& go, const Sparks& s) {
    ParticleSystem& ps = ParticleSystem::AddTo(go, Material(Color(1.0f), s.shader));
    ps.startColor = s.from;
    ps.startColorMax = s.to;
    ps.startSize = s.size;
    ps.startLifetime = s.lifetime;
    ps.startSpeed = s.speed;
    ps.rateOverTime = s.rate;
    ps.shape = ParticleShape::Sphere;
    ps.radius = kRadius * 0.8f;
    // Negative values make particles rise, as the flames and smoke do; positive ones make them
    // fall.
    ps.gravityModifier = s.gravity;
    ps.endSizeMultiplier = s.endSize;
    ps.endColorMultiplier = s.endColor;
    ps.simulationSpace = SimulationSpace::World;
    // Well above what the effects here need. The densest, Effect05, emits 160 a second that live
    // at most 0.6 seconds, so about 96 are alive at once.
    ps.maxParticles = 400;
    return ps;
}

TrailRenderer& AddTrail(GameObject& go, Gradient gradient, float width, float time, ShaderKind shader) {
    auto& trail = go.AddComponent<TrailRenderer>();
    trail.SetMaterial(Material(Color(1.0f), shader));
    trail.colorGradient = std::move(gradient);
    trail.startWidth = width;
    // Tapers the trail to a point at its old end.
    trail.endWidth = 0.0f;
    trail.time = time;
    trail.minVertexDistance = 0.05f;
    return trail;
}

// A fire: a tongue of flame behind the ball, licking flames that rise as they cool from yellow to
// red, a hot core, and a little smoke.
struct FireLook {
    Color core, flame, ember, smoke;
};

PrefabRef FireEffect(const char* name, FireLook f) {
    return MakePrefab(name, [=](GameObject& root) {
        EffectRoot(root);
        // The end colour multiplies the start colour, which is how the flame cools. For Fire01 the
        // flame's green goes from 0.62 to 0.62 x 0.55 = 0.34 and its blue from 0.08 to 0.03, while
        // red stays at 1 and the alpha fades out.
        AddSparks(root, {f.flame, f.ember, MinMax(0.2f, 0.32f), MinMax(0.28f, 0.5f), MinMax(0.1f, 0.45f),
                         170.0f, -0.5f, 0.45f, Color(1.0f, 0.55f, 0.4f, 0.0f)});
        GameObject& tongue = World::Current().CreateObject("Flame", &root.transform());
        AddTrail(tongue,
                 Gradient({{0.0f, Color(f.core.r, f.core.g, f.core.b, 0.95f)},
                           {0.25f, Color(f.flame.r, f.flame.g, f.flame.b, 0.85f)},
                           {0.7f, Color(f.ember.r, f.ember.g, f.ember.b, 0.5f)},
                           {1.0f, Color(f.ember.r, f.ember.g, f.ember.b, 0.0f)}}),
                 0.26f, 0.3f, ShaderKind::Transparent);
        GameObject& core = World::Current().CreateObject("Core", &root.transform());
        // Additive, so overlapping particles brighten each other. They live at most a quarter of a
        // second, which keeps the hot spot close to the ball.
        AddSparks(core, {f.core, f.flame, MinMax(0.12f, 0.2f), MinMax(0.12f, 0.25f), MinMax(0.0f, 0.2f),
                         90.0f, -0.2f, 0.3f, Color(1.0f, 1.0f, 1.0f, 0.0f), ShaderKind::Additive});
        GameObject& smoke = World::Current().CreateObject("Smoke", &root.transform());
        // The smoke grows as it thins: a particle that starts at 0.2 ends at 0.2 x 2.2 = 0.44. It
        // also outlives the flames, 0.5 to 0.8 seconds against 0.28 to 0.5.
        AddSparks(smoke, {f.smoke, f.smoke * 0.7f, MinMax(0.14f, 0.22f), MinMax(0.5f, 0.8f),
                          MinMax(0.1f, 0.3f), 25.0f, -0.25f, 2.2f, Color(1.0f, 1.0f, 1.0f, 0.0f)});
    });
}

PrefabRef SparkEffect(const char* name, const Sparks& sparks, const Color& glow) {
    return MakePrefab(name, [=](GameObject& root) {
        EffectRoot(root);
        AddSparks(root, sparks);
        // A short glowing wake ties the sparks to the ball.
        GameObject& wake = World::Current().CreateObject("Wake", &root.transform());
        // Takes just the red, green and blue of `glow`; the alpha always runs from 0.7 to 0,
        // whatever the caller passes.
        AddTrail(wake, Gradient(Color(glow.r, glow.g, glow.b, 0.7f), Color(glow.r, glow.g, glow.b, 0.0f)),
                 0.18f, 0.25f, ShaderKind::Transparent);
    });
}

PrefabRef TrailEffect(const char* name, Gradient gradient, float width, float time) {
    return MakePrefab(name, [=](GameObject& root) {
        EffectRoot(root);
        AddTrail(root, gradient, width, time, ShaderKind::Transparent);
        // A bright edge down the middle keeps the ribbon lit against a pale sky.
        GameObject& core = World::Current().CreateObject("Core", &root.transform());
        // Narrower and shorter-lived than the ribbon, so the coloured tail shows beyond it. For
        // Effect04 that is 0.3 x 0.3 = 0.09 wide and 0.55 x 0.6 = 0.33 seconds.
        AddTrail(core, Gradient(Color(1.0f, 1.0f, 1.0f, 0.9f), Color(1.0f, 1.0f, 1.0f, 0.0f)), width * 0.3f,
                 time * 0.6f, ShaderKind::Additive);
    });
}

}  // namespace

// The order matters: the saved "Model" number is an index into art made in this order, so 3 is
// Basketball01. Insert a look in the middle and saved numbers point at other balls. Entry 0 is
// also the default and the static ball's look. Names must stay unique because textures are cached
// by name.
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
        {"Soccer07", "stars", Color(0.6f, 0.2f, 0.8f, 1.0f), Color(0.98f, 0.85f, 0.1f, 1.0f)},
        {"Soccer08", "pentagons", Color(1.0f, 0.5f, 0.1f, 1.0f), kBlack},
        {"Soccer09", "stripes", Color(0.9f, 0.1f, 0.1f, 1.0f), kWhite},
        {"Soccer10", "stripes", Color(0.1f, 0.2f, 0.6f, 1.0f), Color(0.98f, 0.85f, 0.1f, 1.0f)},
        {"Soccer11", "stars", Color(0.95f, 0.4f, 0.7f, 1.0f), kWhite},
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
        // The cylinder's axis is turned from y to z, so the thin disc stands upright with its flat
        // face along the line of the shot.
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

// Kept out of ModelLooks, so no model number can select it.
const Look kLifeLook{"SoccerLife", "cross", kWhite, Color(0.9f, 0.1f, 0.15f, 1.0f)};

// Keeps the order of ModelLooks, so an index means the same ball in both lists, and in the prefabs
// BallModels makes from them.
std::vector<BallArtRef> ModelArt() {
    std::vector<BallArtRef> art;
    for (const Look& look : ModelLooks()) art.push_back(MakeBallArt(look));
    return art;
}

std::vector<PrefabRef> BallModels(const std::vector<BallArtRef>& art, const PrefabRef& hint,
                                  const effects::BallEffects& fx) {
    std::vector<PrefabRef> out;
    for (const BallArtRef& a : art) out.push_back(BallPrefab<Soccer>(a, hint, fx));
    return out;
}

// Goes through AddBall directly since BallPrefab would name the child "Ball". The shoe thus gets
// the same body and sphere collider as a ball. With `painted` false no texture is made and its
// vertex colours show; "shoe" is not a pattern that ballpatterns::At knows.
PrefabRef Shoe(const PrefabRef& hint, const effects::BallEffects& fx) {
    auto art = std::make_shared<BallArt>();
    art->look = Look{"Shoe", "shoe", Color(0.1f, 0.1f, 0.12f, 1.0f), kWhite};
    art->mesh = LazyMesh::Of(&ShoeMesh);
    art->painted = false;
    return MakePrefab("SoccerShoe", [art, hint, fx](GameObject& root) {
        AddBall<SoccerShoe>(root, "Shoe", *art, hint, fx);
    });
}

}  // namespace

// Each call makes new art and a new marker, so these prefabs share no meshes with those of
// SpawnerArt. The textures are still shared, through the cache by name.
std::vector<PrefabRef> MakeBallModels() {
    return BallModels(ModelArt(), MakeHintPoint(), effects::BallEffects{});
}

PrefabRef MakeLifeBall() {
    return BallPrefab<SoccerAddLife>(MakeBallArt(kLifeLook), MakeHintPoint(), effects::BallEffects{});
}

PrefabRef MakeStaticBall() {
    return BallPrefab<SoccerStatic>(MakeBallArt(ModelLooks()[0]), nullptr, effects::BallEffects{});
}

PrefabRef MakeShoe() {
    return Shoe(MakeHintPoint(), effects::BallEffects{});
}

// Entry 0 is null, so whoever picks by number must allow for no prefab there. Fire01 is entry 1
// and Effect06 is entry 6.
std::vector<PrefabRef> MakeEffects() {
    return {
        nullptr,
        FireEffect("Fire01", {Color(1.0f, 0.95f, 0.6f, 1.0f), Color(1.0f, 0.62f, 0.08f, 0.95f),
                              Color(0.9f, 0.15f, 0.03f, 0.9f), Color(0.25f, 0.22f, 0.2f, 0.45f)}),
        FireEffect("Fire02", {Color(0.75f, 0.95f, 1.0f, 1.0f), Color(0.25f, 0.55f, 1.0f, 0.95f),
                              Color(0.45f, 0.15f, 0.95f, 0.9f), Color(0.2f, 0.2f, 0.3f, 0.4f)}),
        TrailEffect("Effect03",
                    Gradient({{0.0f, Color(1.0f, 1.0f, 1.0f, 0.95f)},
                              {0.5f, Color(0.75f, 0.85f, 1.0f, 0.7f)},
                              {1.0f, Color(0.6f, 0.75f, 1.0f, 0.0f)}}),
                    0.26f, 0.4f),
        TrailEffect("Effect04",
                    Gradient({{0.0f, Color(1.0f, 0.2f, 0.2f, 1.0f)},
                              {0.33f, Color(1.0f, 0.9f, 0.2f, 1.0f)},
                              {0.66f, Color(0.2f, 0.8f, 1.0f, 0.9f)},
                              {1.0f, Color(0.6f, 0.2f, 1.0f, 0.0f)}}),
                    0.3f, 0.55f),
        SparkEffect("Effect05",
                    {Color(1.0f, 0.85f, 0.2f, 1.0f), Color(1.0f, 1.0f, 0.75f, 1.0f), MinMax(0.07f, 0.13f),
                     MinMax(0.3f, 0.6f), MinMax(0.3f, 1.0f), 160.0f, 0.5f},
                    Color(1.0f, 0.85f, 0.3f, 1.0f)),
        SparkEffect("Effect06",
                    {Color(0.3f, 1.0f, 0.4f, 0.95f), Color(0.05f, 0.6f, 0.2f, 0.95f), MinMax(0.12f, 0.2f),
                     MinMax(0.3f, 0.55f), MinMax(0.1f, 0.5f), 110.0f, 0.0f},
                    Color(0.3f, 1.0f, 0.45f, 1.0f)),
    };
}

std::vector<PrefabRef> MakeKickers() {
    struct Kit {
        const char* name;
        Color shirt, shorts, skin, hair, socks, boots;
    };
    const Kit kits[] = {
        {"Player01", Color(0.85f, 0.1f, 0.1f, 1.0f), kWhite, Color(0.93f, 0.75f, 0.6f, 1.0f),
         Color(0.35f, 0.2f, 0.08f, 1.0f), Color(0.85f, 0.1f, 0.1f, 1.0f), kBlack},
        {"Player02", Color(0.1f, 0.3f, 0.85f, 1.0f), kBlack, Color(0.55f, 0.38f, 0.25f, 1.0f), kBlack, kWhite,
         Color(0.95f, 0.45f, 0.1f, 1.0f)},
        {"Player03", Color(0.98f, 0.85f, 0.1f, 1.0f), Color(0.1f, 0.5f, 0.2f, 1.0f),
         Color(0.8f, 0.6f, 0.45f, 1.0f), Color(0.9f, 0.75f, 0.35f, 1.0f), Color(0.1f, 0.5f, 0.2f, 1.0f),
         Color(0.15f, 0.15f, 0.8f, 1.0f)},
    };
    // One body for every kit, coloured by the material: the recipes are set at the first kick and
    // each mesh is made when first drawn, so a kick after it builds no geometry. Limbs hang down from
    // their joints, so a joint's turn swings the limb.
    struct Body {
        LazyMesh torso, head, hair, neck, shorts, thigh, shin, sock, boot, upperArm, forearm, hand;
    };
    // Each kit's prefab captures this pointer, so the three share one body and keep it alive after
    // this function returns.
    auto shared = std::make_shared<Body>();
    // Shifts the capsule so that the joint lies near its top, in the middle of the rounded end.
    // Taking `length` as the capsule's full height, the thigh reaches from 0.075 above the hip to
    // 0.345 below it, and the shin's top meets it at the knee.
    auto hanging = [](float radius, float length) {
        return LazyMesh::Of([radius, length] {
            auto m = std::make_shared<Mesh>();
            m->Append(*Mesh::Capsule(radius, length, 10),
                      glm::translate(glm::mat4(1.0f), Vector3(0.0f, -length * 0.5f + radius, 0.0f)));
            m->RecalculateBounds();
            return MeshRef(m);
        });
    };
    std::vector<PrefabRef> out;
    for (const Kit& kit : kits) {
        out.push_back(MakePrefab(kit.name, [kit, shared, hanging](GameObject& root) {
            // The torso stands for the whole set: whichever kit is built first fills in every
            // recipe, and later ones skip this. It has to run before the Part calls below, since a
            // part given an empty recipe gets no renderer. A new mesh in Body needs its recipe
            // inside this block.
            if (!shared->torso) {
                shared->torso = LazyMesh::Of([] {
                    auto m = std::make_shared<Mesh>();
                    m->Append(*Mesh::Capsule(0.17f, 0.62f, 14),
                              glm::scale(glm::mat4(1.0f), Vector3(1.15f, 1.0f, 0.75f)));
                    m->RecalculateBounds();
                    return MeshRef(m);
                });
                shared->head = LazyMesh::Of([] { return Mesh::Sphere(0.11f, 14); });
                shared->hair = LazyMesh::Of([] {
                    auto m = std::make_shared<Mesh>();
                    // Slightly larger than the head but flattened, raised and moved back, so the
                    // face stays bare. It tops out at 0.03 + 0.118 x 0.8 = 0.124 above the head's
                    // centre, over the head's 0.11, and ends 0.064 below the centre.
                    m->Append(*Mesh::Sphere(0.118f, 14),
                              glm::scale(glm::translate(glm::mat4(1.0f), Vector3(0.0f, 0.03f, 0.012f)),
                                         Vector3(1.0f, 0.8f, 1.0f)));
                    m->RecalculateBounds();
                    return MeshRef(m);
                });
                shared->neck = LazyMesh::Of([] { return Mesh::Cylinder(0.05f, 0.1f, 10); });
                shared->shorts = LazyMesh::Of([] { return Mesh::Box(Vector3(0.38f, 0.2f, 0.24f)); });
                shared->thigh = hanging(0.075f, 0.42f);
                shared->shin = hanging(0.06f, 0.3f);
                // A little thicker than the shin, so that it covers the shin instead of flickering
                // through it.
                shared->sock = hanging(0.064f, 0.16f);
                shared->boot = LazyMesh::Of([] {
                    auto m = std::make_shared<Mesh>();
                    // Moved along -z so the boot reaches further forward than back from the ankle:
                    // from -0.17 to 0.07. The kicker faces -z.
                    m->Append(*Mesh::Box(Vector3(0.11f, 0.07f, 0.24f)),
                              glm::translate(glm::mat4(1.0f), Vector3(0.0f, -0.03f, -0.05f)));
                    m->RecalculateBounds();
                    return MeshRef(m);
                });
                shared->upperArm = hanging(0.05f, 0.3f);
                shared->forearm = hanging(0.045f, 0.28f);
                shared->hand = LazyMesh::Of([] { return Mesh::Sphere(0.05f, 10); });
            }
            auto& player = root.AddComponent<Player>();
            auto& anim = root.AddComponent<PlayerAnimation>();
            // Starts the body at the animation's own run-up position, so the kicker already stands
            // there before the animation moves it.
            GameObject& body = Part(root, "Body", anim.runFrom, nullptr, kit.shirt);
            // A bare pivot at hip height. Torso, neck, head and arms hang from it and lean
            // together, while the shorts and legs hang from the body and stay put when the trunk
            // turns.
            GameObject& trunk = Part(body, "Trunk", Vector3(0.0f, 0.9f, 0.0f), nullptr, kit.shirt);
            Part(trunk, "Torso", Vector3(0.0f, 0.3f, 0.0f), shared->torso, kit.shirt);
            Part(trunk, "Neck", Vector3(0.0f, 0.64f, 0.0f), shared->neck, kit.skin);
            GameObject& head = Part(trunk, "Head", Vector3(0.0f, 0.78f, 0.0f), shared->head, kit.skin);
            Part(head, "Hair", Vector3(0.0f), shared->hair, kit.hair);
            Part(body, "Shorts", Vector3(0.0f, 0.86f, 0.0f), shared->shorts, kit.shorts);
            // Legs from the hips: thigh, knee, shin with its sock, and the boot.
            auto leg = [&](const char* name, float x) -> std::pair<GameObject*, GameObject*> {
                // Each joint is a child of the one above, so turning the hip swings the whole leg
                // and turning the knee swings the shin, sock and boot. The offsets add up: 0.86 -
                // 0.4 - 0.14 - 0.16 puts the boot's joint 0.16 above the body's origin. Changing
                // one limb's length means moving the next joint too.
                GameObject& hip = Part(body, name, Vector3(x, 0.86f, 0.0f), shared->thigh, kit.skin);
                GameObject& knee = Part(hip, "Knee", Vector3(0.0f, -0.4f, 0.0f), shared->shin, kit.skin);
                GameObject& sock = Part(knee, "Sock", Vector3(0.0f, -0.14f, 0.0f), shared->sock, kit.socks);
                Part(sock, "Boot", Vector3(0.0f, -0.16f, 0.0f), shared->boot, kit.boots);
                return {&hip, &knee};
            };
            auto standing = leg("Standing", -0.1f);
            auto kicking = leg("Leg", 0.1f);
            // Arms from the shoulders, in short sleeves.
            auto arm = [&](const char* name, float x) -> GameObject& {
                GameObject& shoulder =
                    Part(trunk, name, Vector3(x, 0.55f, 0.0f), shared->upperArm, kit.shirt);
                GameObject& elbow =
                    Part(shoulder, "Elbow", Vector3(0.0f, -0.26f, 0.0f), shared->forearm, kit.skin);
                Part(elbow, "Hand", Vector3(0.0f, -0.27f, 0.0f), shared->hand, kit.skin);
                // Holds the arms slightly away from the trunk. A positive turn about z moves a
                // hanging arm toward +x, so the sign follows the side.
                shoulder.transform().SetLocalEulerAngles(Vector3(0.0f, 0.0f, x > 0.0f ? 8.0f : -8.0f));
                return shoulder;
            };
            anim.armL = &arm("ArmL", -0.24f);
            anim.armR = &arm("ArmR", 0.24f);
            anim.body = &body;
            anim.trunk = &trunk;
            // The leg at +x is the one that kicks; the one at -x goes to the standing fields.
            // Swapping these would swing the wrong leg.
            anim.leg = kicking.first;
            anim.knee = kicking.second;
            anim.standLeg = standing.first;
            anim.standKnee = standing.second;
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
        // This list is local, but the prefabs made from it keep their BallArt alive. The textures
        // painted further down therefore land in the same objects the balls read from.
        const std::vector<balls::BallArtRef> art = balls::ModelArt();
        soccers = balls::BallModels(art, hint, fx);
        effects = balls::MakeEffects();
        shoe = balls::Shoe(hint, fx);
        // Uses the art of model 0 again, so the static ball shares its mesh and texture.
        statics = balls::BallPrefab<SoccerStatic>(art[0], nullptr, fx);
        players = balls::MakeKickers();
        const balls::BallArtRef lifeArt = balls::MakeBallArt(balls::kLifeLook);
        life = balls::BallPrefab<SoccerAddLife>(lifeArt, hint, fx);
        // The equipped ball is painted while the scene loads, not at the first kick, when a frame
        // spent painting would hold up the gloves.
        const int model = PlayerPrefs::GetInt("Model", 0);
        // The saved number may lie outside the list, and then nothing is painted here. The sign is
        // tested before the cast, since -1 as a size_t would be a huge index.
        if (model >= 0 && static_cast<size_t>(model) < art.size()) art[static_cast<size_t>(model)]->Texture();
        // Entry 0 is needed whichever ball is equipped, because the static ball wears it. If it is
        // the equipped one, this call just returns the cached texture.
        art[0]->Texture();
        lifeArt->Texture();
    }
};

// M needs the fields set below, which both managers have. The lists are copied, but their entries
// refer to the same prefabs.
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
    // Both managers exist in the scene from the start, so each waits disabled until something
    // enables the one for the mode being played.
    m.SetEnabled(false);
    return m;
}
}  // namespace

// Keeps a spawn point already in `refs` and makes one otherwise; both managers then shoot from the
// same place. On return `refs` holds the spawn point and both spawners.
void BuildBallSpawners(World& world, GameSceneRefs& refs) {
    if (!refs.spawnPoint) {
        GameObject& spot = world.CreateObject("SpawnPoint");
        spot.transform().SetLocalPosition(balls::kSpot);
        refs.spawnPoint = &spot;
    }
    // Lives just for this call. The managers keep their own references to the prefabs, so nothing
    // dangles when it goes.
    const SpawnerArt art;
    auto& arcade = AddSpawner<SoccerManagerArcade>(world, "SoccerManagerArcade", refs.spawnPoint, art);
    // The extra-life ball goes to the arcade manager alone; the endless one is given none.
    arcade.soccerLife = art.life;
    refs.arcadeSpawner = &arcade;
    auto& endless = AddSpawner<SoccerManagerEndless>(world, "SoccerManagerEndless", refs.spawnPoint, art);
    refs.endlessSpawner = &endless;
}

}  // namespace sh

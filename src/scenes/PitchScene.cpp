#include "scenes/PitchScene.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "keeper/AutoAdjust.h"
#include "keeper/CameraManager.h"
#include "keeper/GloveShadow.h"
#include "keeper/GloveShadowConstrain.h"
#include "keeper/GlovesHit.h"
#include "keeper/GlovesManager.h"
#include "keeper/GlovesMove.h"
#include "keeper/GlovesRotate.h"
#include "keeper/GlovesShown.h"
#include "keeper/TouchManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/Application.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "scenes/Stadium.h"

namespace sh {
namespace pitch {
namespace {

// Pitch.
constexpr float kPitchWidth = 2.0f * stadium::kPitchHalfWidth;
constexpr float kPitchLength = stadium::kPitchFar - stadium::kPitchNear;  // goal area to well past the spot
constexpr float kStripeDepth = 2.5f;
const Color kGrassDark{0.16f, 0.45f, 0.16f, 1.0f};
const Color kGrassLight{0.22f, 0.55f, 0.20f, 1.0f};
const Color kLineWhite{0.95f, 0.95f, 0.95f, 1.0f};
constexpr float kLineWidth = 0.12f;

// Goal frame, sized for 16:9 and fitted to the screen by AutoAdjust before the first frame.
constexpr float kPostRadius = 0.06f;
constexpr float kPostHeight = 2.5f;
constexpr float kBarY = 2.47f;  // just above the gloves' highest point
// AutoAdjust scales the bar by 0.8·w/a while the posts stand 0.9·w/a apart: the bar's own length
// makes up the difference so it meets both posts.
constexpr float kBarLength = 0.9f / 0.8f + 2.0f * kPostRadius / 3.84f;
// AutoAdjust sets the goal box to a quarter of the goal's width; its object's scale makes it whole.
constexpr float kGoalBoxScaleX = 4.0f;
constexpr float kNetDepth = 1.1f;
const Color kPostWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kNetColor{1.0f, 1.0f, 1.0f, 0.18f};

// Gloves: the solid part blocks; the catch zone in front of it, toward the pitch, is narrower, so a
// ball at the centre is caught and one at the edge deflected.
const Vector3 kGlovesBox{0.6f, 0.34f, 0.12f};
const Vector3 kGoalHolderBox{0.24f, 0.22f, 0.10f};
constexpr float kGoalHolderZ = 0.12f;
constexpr float kGlovesInPlayAlpha = 0.78f;

Vector3 Unit(float x, float y, float z) {
    return {x, y, z};
}

glm::mat4 Translate(const Vector3& v) {
    return glm::translate(glm::mat4(1.0f), v);
}

// Appends `src` to `dst` in one colour.
void AppendColored(Mesh& dst, const Mesh& src, const glm::mat4& m, const Color& c) {
    const size_t before = dst.vertices.size();
    dst.Append(src, m);
    // Keeps one colour per vertex whatever Append brought along; MakeGloveModels relies on the two
    // counts being equal.
    dst.colors.resize(dst.vertices.size(), Color(1.0f));
    for (size_t i = before; i < dst.colors.size(); ++i) dst.colors[i] = c;
}

MeshRenderer& AddMesh(GameObject& go, LazyMesh mesh, const Material& mat) {
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.SetMaterial(mat);
    return r;
}

// Bands parallel to the goal line, as a mower leaves them, in one mesh.
MeshRef StripesMesh() {
    auto m = std::make_shared<Mesh>();
    m->name = "PitchStripes";
    const auto band = Mesh::Plane(Vector2(kPitchWidth, kStripeDepth));
    const int count = static_cast<int>(kPitchLength / kStripeDepth);
    const float z0 = stadium::kPitchNear;
    for (int i = 0; i < count; ++i) {
        // The half step puts the centre of band 0 at z0 + 1.25, so it covers z0 to z0 + 2.5 and
        // the next band begins exactly where it ends.
        const float z = z0 + (static_cast<float>(i) + 0.5f) * kStripeDepth;
        AppendColored(*m, *band, Translate(Unit(0.0f, 0.0f, z)), i % 2 ? kGrassLight : kGrassDark);
    }
    return m;
}

// Goal line, goal area, penalty area and spot, a hair above the grass.
MeshRef LinesMesh() {
    auto m = std::make_shared<Mesh>();
    m->name = "PitchLines";
    const float y = 0.004f;
    auto line = [&](float cx, float cz, float sx, float sz) {
        auto p = Mesh::Plane(Vector2(sx, sz));
        AppendColored(*m, *p, Translate(Unit(cx, y, cz)), kLineWhite);
    };
    line(0.0f, 0.0f, kPitchWidth, kLineWidth);  // goal line
    auto box = [&](float halfWidth, float depth) {
        line(-halfWidth, depth * 0.5f, kLineWidth, depth);
        line(halfWidth, depth * 0.5f, kLineWidth, depth);
        // One line width longer than the gap between the side lines' centres, which fills the
        // outer corners: for the goal area it runs from -9.22 to 9.22.
        line(0.0f, depth, 2.0f * halfWidth + kLineWidth, kLineWidth);
    };
    box(9.16f, 5.5f);    // goal area
    box(20.16f, 16.5f);  // penalty area
    auto spot = Mesh::Cylinder(0.11f, 0.002f, 16);
    AppendColored(*m, *spot, Translate(Unit(kSpawnPoint.x, y, kSpawnPoint.z)), kLineWhite);
    return m;
}

// The cylinder stands along y, so its vertices are turned to lie along x. Turning the mesh and not
// the object keeps the object's local x as the bar's length, the axis that is stretched. At a
// scale of 3.84 the length of 1.15625 becomes 4.44: the 4.32 between the posts' centres plus a
// radius at each end.
MeshRef BarMesh() {
    auto m = std::make_shared<Mesh>();
    m->name = "Crossbar";
    const auto cyl = Mesh::Cylinder(kPostRadius, kBarLength, 16);
    m->Append(*cyl, glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), Unit(0.0f, 0.0f, 1.0f)));
    return m;
}

GameObject& Child(World& world, const char* name, GameObject& parent, const Vector3& localPos) {
    GameObject& go = world.CreateObject(name, &parent.transform());
    go.transform().SetLocalPosition(localPos);
    return go;
}

BoxCollider& AddTrigger(GameObject& go, const char* tag, const Vector3& size) {
    go.tag = tag;
    go.layer = kGoalLayer;
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(true);
    return box;
}

GameObject& BuildPost(World& world, GameObject& frame, const char* name, float x, const Material& netMat) {
    GameObject& post = Child(world, name, frame, Unit(x, kPostHeight * 0.5f, 0.0f));
    post.tag = "Goalpost";
    post.layer = kGoalLayer;
    AddMesh(post, Mesh::Cylinder(kPostRadius, kPostHeight, 16), Material(kPostWhite));
    auto& col = post.AddComponent<CapsuleCollider>();
    col.SetRadius(kPostRadius);
    col.SetHeight(kPostHeight);
    col.SetBounciness(0.4f);
    // Side net, from the post back to the net's rear.
    GameObject& side = Child(world, "SideNet", post, Unit(0.0f, 0.0f, -kNetDepth * 0.5f));
    side.transform().SetLocalEulerAngles(Unit(0.0f, 90.0f, 0.0f));
    AddMesh(side, Mesh::Quad(Vector2(kNetDepth, kPostHeight)), netMat);
    // Everything wide of the post, behind the line, is out.
    const float side_ = x < 0.0f ? -1.0f : 1.0f;
    GameObject& out = Child(world, "OutSide", post, Unit(side_ * (kPostRadius + 0.17f + 5.0f), 1.5f, -1.3f));
    AddTrigger(out, "Out", Unit(10.0f, 8.0f, 2.0f));
    return post;
}

}  // namespace

float CameraFieldOfView() {
    return 2.0f * std::atan(1.35f / 2.8f) * Mathf::Rad2Deg;
}

std::vector<PrefabRef> MakeGloveModels(float alpha) {
    struct Look {
        const char* name;
        Color back;        // the back of the hand, what the keeper sees in play
        Color latex;       // the palm and the inside of the fingers
        Color strap;       // the wrist strap and the cuff's trim
        Color fingers[5];  // backs of the fingers, 0 the thumb
    };
    const Color blue{0.12f, 0.32f, 0.88f, 1.0f}, green{0.10f, 0.66f, 0.24f, 1.0f},
        red{0.86f, 0.12f, 0.12f, 1.0f}, black{0.08f, 0.08f, 0.09f, 1.0f}, white{0.95f, 0.95f, 0.95f, 1.0f},
        latexGrey{0.7f, 0.72f, 0.7f, 1.0f}, latexBlack{0.16f, 0.16f, 0.17f, 1.0f};
    const Look looks[] = {
        {"Blue", blue, latexGrey, white, {white, blue, blue, blue, blue}},
        {"Green", green, latexBlack, white, {white, green, green, green, green}},
        {"Red", red, latexGrey, black, {white, red, red, red, red}},
        {"Black", black, latexGrey, white, {white, black, black, black, black}},
        {"Color",
         {0.98f, 0.82f, 0.10f, 1.0f},
         latexBlack,
         {0.15f, 0.45f, 0.95f, 1.0f},
         {{0.90f, 0.15f, 0.15f, 1.0f},
          {0.98f, 0.55f, 0.10f, 1.0f},
          {0.20f, 0.75f, 0.25f, 1.0f},
          {0.15f, 0.45f, 0.95f, 1.0f},
          {0.60f, 0.25f, 0.85f, 1.0f}}},
    };
    // Two hands side by side, fingers up, palms toward the pitch (+z): the same shape for every
    // look, built once, with the first model drawn; each part remembers which of the look's colours
    // it takes.
    enum Slot { kBack, kLatex, kStrap, kFinger0 };  // kFinger0 + f: finger f of the look, 0 the thumb
    struct Piece {
        size_t begin, end;
        int slot;
    };
    struct Shape {
        Mesh shape;
        std::vector<Piece> pieces;
    };
    auto made = std::make_shared<std::unique_ptr<Shape>>();
    auto makeShape = [made]() -> const Shape& {
        if (*made) return **made;
        *made = std::make_unique<Shape>();
        Mesh& shape = (*made)->shape;
        std::vector<Piece>& pieces = (*made)->pieces;
        const auto ball = Mesh::Sphere(1.0f, 20);
        const auto tube = Mesh::Cylinder(1.0f, 1.0f, 20);
        auto add = [&](const Mesh& part, const glm::mat4& m, int slot) {
            const size_t before = shape.vertices.size();
            AppendColored(shape, part, m, Color(1.0f));
            // Scaled unit primitives: the normals follow the scale's inverse.
            const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
            for (size_t i = before; i < shape.normals.size(); ++i)
                shape.normals[i] = glm::normalize(nm * part.normals[i - before]);
            pieces.push_back({before, shape.vertices.size(), slot});
        };
        auto scaled = [](const glm::mat4& m, const Vector3& s) { return glm::scale(m, s); };
        // A finger of two joints, bent toward the palm (+z) by `curl` degrees at each.
        auto finger = [&](const glm::mat4& base, float radius, float length, float curl, int slot) {
            const float l1 = length * 0.55f, l2 = length * 0.45f;
            const Vector3 flat(1.0f, 1.0f, 0.9f);
            const glm::mat4 m0 = glm::rotate(base, glm::radians(curl * 0.5f), Unit(1.0f, 0.0f, 0.0f));
            add(*Mesh::Capsule(radius, l1 + radius, 12),
                scaled(m0 * Translate(Unit(0.0f, l1 * 0.5f, 0.0f)), flat), slot);
            const glm::mat4 m1 =
                glm::rotate(m0 * Translate(Unit(0.0f, l1, 0.0f)), glm::radians(curl), Unit(1.0f, 0.0f, 0.0f));
            add(*Mesh::Capsule(radius, l2 + radius, 12),
                scaled(m1 * Translate(Unit(0.0f, l2 * 0.5f, 0.0f)), flat), slot);
            // The latex runs up the inside of the finger.
            add(*Mesh::Capsule(radius * 0.85f, length * 0.9f, 12),
                scaled(m0 * Translate(Unit(0.0f, length * 0.42f, radius * 0.4f)), Vector3(1.0f, 1.0f, 0.75f)),
                kLatex);
        };
        for (float hand : {-1.0f, 1.0f}) {
            const float cx = hand * 0.12f;
            const glm::mat4 h = Translate(Unit(cx, 0.0f, 0.0f));
            // Palm: a rounded slab, the latex pad bulging toward the ball.
            add(*ball, scaled(h * Translate(Unit(0.0f, 0.0f, -0.005f)), Unit(0.085f, 0.095f, 0.038f)), kBack);
            add(*ball, scaled(h * Translate(Unit(0.0f, 0.008f, 0.018f)), Unit(0.074f, 0.082f, 0.022f)),
                kLatex);
            // Wrist strap over the cuff.
            add(*tube, scaled(h * Translate(Unit(0.0f, -0.115f, 0.0f)), Unit(0.07f, 0.07f, 0.042f)), kBack);
            add(*tube, scaled(h * Translate(Unit(0.0f, -0.1f, 0.0f)), Unit(0.078f, 0.032f, 0.047f)), kStrap);
            add(*ball,
                scaled(h * Translate(Unit(hand * 0.035f, -0.1f, -0.045f)), Unit(0.028f, 0.018f, 0.01f)),
                kBack);  // the strap's tab
            // Four fingers, the middle ones longest, fanned a little.
            const float lengths[4] = {0.105f, 0.125f, 0.12f, 0.095f};
            for (int f = 0; f < 4; ++f) {
                const float t = static_cast<float>(f) - 1.5f;
                const glm::mat4 base =
                    glm::rotate(Translate(Unit(cx - hand * t * 0.041f, 0.08f - std::abs(t) * 0.006f, 0.0f)),
                                glm::radians(hand * t * 4.0f), Unit(0.0f, 0.0f, 1.0f));
                finger(base, 0.02f, lengths[f], 12.0f, kFinger0 + f + 1);
            }
            // The thumb, on the side toward the other hand, out and forward.
            glm::mat4 thumb = Translate(Unit(cx - hand * 0.07f, -0.035f, 0.015f));
            thumb = glm::rotate(thumb, glm::radians(hand * 22.0f), Unit(0.0f, 0.0f, 1.0f));
            thumb = glm::rotate(thumb, glm::radians(-20.0f), Unit(0.0f, 1.0f, 0.0f) * hand);
            finger(thumb, 0.023f, 0.085f, 14.0f, kFinger0);
        }
        return **made;
    };
    std::vector<PrefabRef> out;
    for (const Look& look : looks) {
        // One coloured mesh per model.
        const LazyMesh shared = LazyMesh::Of([makeShape, look, alpha] {
            const auto& [shape, pieces] = makeShape();
            auto mesh = std::make_shared<Mesh>();
            mesh->name = std::string("Gloves") + look.name;
            mesh->vertices = shape.vertices;
            mesh->normals = shape.normals;
            mesh->uv = shape.uv;
            mesh->indices = shape.indices;
            mesh->colors.resize(shape.colors.size());
            // See-through gloves would show the palm's latex through their backs: in play the keeper
            // sees only the backs, so the latex takes their colour there.
            const Color latex = alpha < 1.0f ? look.back : look.latex;
            for (const Piece& p : pieces) {
                const Color c = p.slot == kBack    ? look.back
                                : p.slot == kLatex ? latex
                                : p.slot == kStrap ? look.strap
                                                   : look.fingers[p.slot - kFinger0];
                std::fill(mesh->colors.begin() + static_cast<std::ptrdiff_t>(p.begin),
                          mesh->colors.begin() + static_cast<std::ptrdiff_t>(p.end), c);
            }
            mesh->RecalculateBounds();
            return mesh;
        });
        out.push_back(MakePrefab(std::string("Gloves") + look.name, [shared, alpha](GameObject& root) {
            AddMesh(root, shared, Material(Color(1.0f, 1.0f, 1.0f, alpha)));
        }));
    }
    return out;
}

// A single burst: no emission over time, no loop, 24 sparks at time 0. The longest spark lives
// 0.45 seconds, so the object's removal after 1 second cuts none of them short.
PrefabRef MakeGloveHitEffect() {
    return MakePrefab("GloveHitEffect", [](GameObject& root) {
        Material mat(Color(1.0f, 1.0f, 0.85f, 1.0f), ShaderKind::Additive);
        ParticleSystem& ps = ParticleSystem::AddTo(root, mat);
        ps.loop = false;
        ps.duration = 0.3f;
        ps.rateOverTime = 0.0f;
        ps.bursts = {{0.0f, 24}};
        ps.shape = ParticleShape::Sphere;
        ps.radius = 0.05f;
        ps.startLifetime = MinMax(0.2f, 0.45f);
        ps.startSpeed = MinMax(1.5f, 3.5f);
        ps.startSize = MinMax(0.03f, 0.07f);
        ps.endSizeMultiplier = 0.2f;
        ps.endColorMultiplier = Color(1.0f, 1.0f, 1.0f, 0.0f);
        ps.simulationSpace = SimulationSpace::World;
        World::Current().DestroyAfter(&root, 1.0f);
    });
}

}  // namespace pitch

using namespace pitch;

void BuildPitchAndKeeper(World& world, GameSceneRefs& refs) {
    // The see-through fake ball may only bounce on the grass.
    for (int layer = 0; layer < Physics::kLayerCount; ++layer) {
        Physics::IgnoreLayerCollision(kFakeBallLayer, layer, layer != kGroundLayer);
    }

    GameObject& cam = world.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetLocalPosition(kCameraPosition);
    auto& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = CameraFieldOfView();
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 200.0f;
    camera.backgroundColor = Color(0.45f, 0.65f, 0.90f, 1.0f);
    cam.AddComponent<AudioListener>();
    cam.AddComponent<CameraManager>().mainCamera = &cam;
    refs.mainCamera = &cam;

    GameObject& light = world.CreateObject("Directional Light");
    light.transform().SetEulerAngles(Unit(50.0f, -30.0f, 0.0f));
    light.AddComponent<Light>();

    GameObject& pitchGo = world.CreateObject("Pitch");
    pitchGo.layer = kGroundLayer;
    AddMesh(pitchGo, LazyMesh::Of(&StripesMesh), Material(Color(1.0f)));
    auto& ground = pitchGo.AddComponent<BoxCollider>();
    ground.SetSize(Unit(kPitchWidth, 1.0f, kPitchLength));
    ground.SetCenter(Unit(0.0f, -0.5f, stadium::kPitchNear + kPitchLength * 0.5f));
    ground.SetFriction(0.8f);
    GameObject& lines = Child(world, "Lines", pitchGo, Unit(0.0f, 0.0f, 0.0f));
    AddMesh(lines, LazyMesh::Of(&LinesMesh), Material(Color(1.0f)));
    // Scenery only (no body, no draw from the game's random stream): a run that draws nothing goes
    // without it, its art and its crowd's motion.
    if (!Application::isBatchMode()) BuildStadium(world);

    // Goal frame.
    Material netMat(kNetColor, ShaderKind::Transparent);
    netMat.doubleSided = true;
    GameObject& frame = world.CreateObject("Goal");
    GameObject& postL = BuildPost(world, frame, "GoalpostL", -2.16f, netMat);
    GameObject& postR = BuildPost(world, frame, "GoalpostR", 2.16f, netMat);
    GameObject& bar = Child(world, "GoalpostT", frame, Unit(0.0f, kBarY, 0.0f));
    bar.tag = "Goalpost";
    bar.layer = kGoalLayer;
    AddMesh(bar, LazyMesh::Of(&BarMesh), Material(kPostWhite));
    auto& barCol = bar.AddComponent<BoxCollider>();
    barCol.SetSize(Unit(kBarLength, 2.0f * kPostRadius, 2.0f * kPostRadius));
    barCol.SetBounciness(0.4f);
    // Net roof and back hang off the bar, so they stretch with it.
    GameObject& roof = Child(world, "RoofNet", bar, Unit(0.0f, 0.0f, -kNetDepth * 0.5f));
    roof.transform().SetLocalEulerAngles(Unit(90.0f, 0.0f, 0.0f));
    AddMesh(roof, Mesh::Quad(Vector2(kBarLength, kNetDepth)), netMat);
    GameObject& back = Child(world, "BackNet", bar, Unit(0.0f, -kBarY * 0.5f, -kNetDepth));
    AddMesh(back, Mesh::Quad(Vector2(kBarLength, kBarY)), netMat);
    GameObject& over = Child(world, "OutOver", bar, Unit(0.0f, 3.0f + 0.17f, -1.3f));
    AddTrigger(over, "Out", Unit(6.0f, 6.0f, 2.0f));

    GameObject& goalBox =
        Child(world, "GoalTrigger", frame, Unit(0.0f, kBarY * 0.5f, -0.13f - kNetDepth * 0.4f));
    goalBox.transform().SetLocalScale(Unit(kGoalBoxScaleX, 1.0f, 1.0f));
    BoxCollider& goalCol = AddTrigger(goalBox, "Goal", Unit(1.08f, kBarY - kPostRadius, kNetDepth * 0.8f));

    GameObject& adjust = world.CreateObject("AutoAdjust");
    auto& aa = adjust.AddComponent<AutoAdjust>();
    aa.goalpostL = &postL;
    aa.goalpostR = &postR;
    aa.goalPostT = &bar;
    aa.goalCollider = &goalCol;

    // Gloves: a kinematic body moved by its transform, so balls get a proper contact from it.
    GameObject& gloves = world.CreateObject("Gloves");
    gloves.tag = "Gloves";
    gloves.layer = kGoalLayer;
    gloves.transform().SetLocalPosition(kGlovesStart);
    auto& body = gloves.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    auto& glovesCol = gloves.AddComponent<BoxCollider>();
    glovesCol.SetSize(kGlovesBox);
    glovesCol.SetBounciness(0.3f);
    gloves.AddComponent<GlovesMove>();
    gloves.AddComponent<GlovesRotate>();
    gloves.AddComponent<GlovesHit>().hitEffect = MakeGloveHitEffect();
    GameObject& holder = Child(world, "GoalHolder", gloves, Unit(0.0f, 0.0f, kGoalHolderZ));
    AddTrigger(holder, "GoalHolder", kGoalHolderBox);
    GameObject& anchor = Child(world, "gloveParent", gloves, Unit(0.0f, 0.0f, 0.0f));
    auto& manager = gloves.AddComponent<GlovesManager>();
    // A little see-through in play, so a ball behind the gloves still shows before it arrives.
    manager.gloves = MakeGloveModels(kGlovesInPlayAlpha);
    manager.gloveParent = &anchor;
    refs.gloves = &gloves;

    GameObject& shadow = world.CreateObject("GloveShadow");
    shadow.transform().SetLocalPosition(Unit(kGlovesStart.x, 0.0f, kGlovesStart.z));
    {
        const LazyMesh disc = LazyMesh::Of([] {
            auto mesh = std::make_shared<Mesh>();
            mesh->name = "GloveShadow";
            mesh->Append(*Mesh::Cylinder(0.5f, 0.001f, 24),
                         glm::scale(Translate(Unit(0.0f, 0.008f, 0.0f)), Unit(0.55f, 1.0f, 0.3f)));
            return mesh;
        });
        Material mat(Color(1.0f, 1.0f, 1.0f, 0.5f), ShaderKind::Transparent);
        mat.SetColor("_TintColor", Color(0.02f, 0.02f, 0.02f, 0.5f));  // dark, alpha left to _Color
        AddMesh(shadow, disc, mat);
    }
    shadow.AddComponent<GloveShadow>();
    shadow.AddComponent<GloveShadowConstrain>();
    gloves.AddComponent<GlovesShown>().shadow = &shadow;

    GameObject& spawn = world.CreateObject("SpawnPoint");
    spawn.transform().SetLocalPosition(kSpawnPoint);
    refs.spawnPoint = &spawn;

    world.CreateObject("TouchManager").AddComponent<TouchManager>();
}

}  // namespace sh

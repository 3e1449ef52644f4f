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
        line(0.0f, depth, 2.0f * halfWidth + kLineWidth, kLineWidth);
    };
    box(9.16f, 5.5f);    // goal area
    box(20.16f, 16.5f);  // penalty area
    auto spot = Mesh::Cylinder(0.11f, 0.002f, 16);
    AppendColored(*m, *spot, Translate(Unit(kSpawnPoint.x, y, kSpawnPoint.z)), kLineWhite);
    return m;
}

MeshRef BarMesh() {
    auto m = std::make_shared<Mesh>();
    m->name = "Crossbar";
    const auto cyl = Mesh::Cylinder(kPostRadius, kBarLength, 16);
    m->Append(*cyl, glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), Unit(0.0f, 0.0f, 1.0f)));
    return m;
}

GameObject& Child(World& world, const char* name, GameObject& parent, const Vector3& localPos) {
    GameObject& go = world.CreateObject(name, &parent.transform());
    go.transform().localPosition = localPos;
    return go;
}

BoxCollider& AddTrigger(GameObject& go, const char* tag, const Vector3& size) {
    go.tag = tag;
    go.layer = kGoalLayer;
    auto& box = go.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    return box;
}

GameObject& BuildPost(World& world, GameObject& frame, const char* name, float x, const Material& netMat) {
    GameObject& post = Child(world, name, frame, Unit(x, kPostHeight * 0.5f, 0.0f));
    post.tag = "Goalpost";
    post.layer = kGoalLayer;
    AddMesh(post, Mesh::Cylinder(kPostRadius, kPostHeight, 16), Material(kPostWhite));
    auto& col = post.AddComponent<CapsuleCollider>();
    col.radius = kPostRadius;
    col.height = kPostHeight;
    col.bounciness = 0.4f;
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

std::vector<PrefabRef> MakeGloveModels() {
    struct Look {
        const char* name;
        Color palm;
        Color fingers[5];
    };
    const Color blue{0.12f, 0.32f, 0.88f, 1.0f}, green{0.10f, 0.66f, 0.24f, 1.0f},
        red{0.86f, 0.12f, 0.12f, 1.0f}, black{0.08f, 0.08f, 0.09f, 1.0f}, white{0.95f, 0.95f, 0.95f, 1.0f};
    const Look looks[] = {
        {"Blue", blue, {white, blue, blue, blue, blue}},
        {"Green", green, {white, green, green, green, green}},
        {"Red", red, {white, red, red, red, red}},
        {"Black", black, {white, black, black, black, black}},
        {"Color",
         {0.98f, 0.82f, 0.10f, 1.0f},
         {{0.90f, 0.15f, 0.15f, 1.0f},
          {0.98f, 0.55f, 0.10f, 1.0f},
          {0.20f, 0.75f, 0.25f, 1.0f},
          {0.15f, 0.45f, 0.95f, 1.0f},
          {0.60f, 0.25f, 0.85f, 1.0f}}},
    };
    // Two hands side by side, fingers up, palms toward the pitch: the same shape for every look,
    // built once, with the first model drawn; each part remembers which of the look's colours it takes.
    enum Slot { kPalm, kCuff, kFinger0 };  // kFinger0 + f: finger f of the look, 0 the thumb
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
        const auto palm = Mesh::Box(Unit(0.17f, 0.17f, 0.07f));
        const auto finger = Mesh::Capsule(0.022f, 0.13f, 10);
        const auto cuff = Mesh::Box(Unit(0.15f, 0.06f, 0.08f));
        auto add = [&](const Mesh& part, const glm::mat4& m, int slot) {
            const size_t before = shape.vertices.size();
            AppendColored(shape, part, m, Color(1.0f));
            pieces.push_back({before, shape.vertices.size(), slot});
        };
        for (float hand : {-1.0f, 1.0f}) {
            const float cx = hand * 0.115f;
            add(*palm, Translate(Unit(cx, 0.0f, 0.0f)), kPalm);
            add(*cuff, Translate(Unit(cx, -0.11f, 0.0f)), kCuff);
            for (int f = 0; f < 4; ++f) {
                const float fx = cx + (static_cast<float>(f) - 1.5f) * 0.042f;
                add(*finger, Translate(Unit(fx, 0.14f, 0.0f)), kFinger0 + f + 1);
            }
            // Thumbs point inward, toward the other hand.
            const glm::mat4 thumb = glm::rotate(Translate(Unit(cx - hand * 0.1f, 0.02f, 0.0f)),
                                                glm::radians(hand * 55.0f), Unit(0.0f, 0.0f, 1.0f));
            add(*finger, thumb, kFinger0);
        }
        return **made;
    };
    std::vector<PrefabRef> out;
    for (const Look& look : looks) {
        // One coloured mesh per model.
        const LazyMesh shared = LazyMesh::Of([makeShape, look, white] {
        const auto& [shape, pieces] = makeShape();
        auto mesh = std::make_shared<Mesh>();
        mesh->name = std::string("Gloves") + look.name;
        mesh->vertices = shape.vertices;
        mesh->normals = shape.normals;
        mesh->uv = shape.uv;
        mesh->indices = shape.indices;
        mesh->bounds = shape.bounds;
        mesh->colors.resize(shape.colors.size());
        for (const Piece& p : pieces) {
            const Color c = p.slot == kPalm   ? look.palm
                            : p.slot == kCuff ? white
                                              : look.fingers[p.slot - kFinger0];
            std::fill(mesh->colors.begin() + static_cast<std::ptrdiff_t>(p.begin),
                      mesh->colors.begin() + static_cast<std::ptrdiff_t>(p.end), c);
        }
        return mesh;
        });
        out.push_back(MakePrefab(std::string("Gloves") + look.name, [shared](GameObject& root) {
            AddMesh(root, shared, Material(Color(1.0f)));
        }));
    }
    return out;
}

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
    cam.transform().localPosition = kCameraPosition;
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
    ground.size = Unit(kPitchWidth, 1.0f, kPitchLength);
    ground.center = Unit(0.0f, -0.5f, stadium::kPitchNear + kPitchLength * 0.5f);
    ground.friction = 0.8f;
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
    barCol.size = Unit(kBarLength, 2.0f * kPostRadius, 2.0f * kPostRadius);
    barCol.bounciness = 0.4f;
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
    goalBox.transform().localScale = Unit(kGoalBoxScaleX, 1.0f, 1.0f);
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
    gloves.transform().localPosition = kGlovesStart;
    auto& body = gloves.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    auto& glovesCol = gloves.AddComponent<BoxCollider>();
    glovesCol.size = kGlovesBox;
    glovesCol.bounciness = 0.3f;
    gloves.AddComponent<GlovesMove>();
    gloves.AddComponent<GlovesRotate>();
    gloves.AddComponent<GlovesHit>().hitEffect = MakeGloveHitEffect();
    GameObject& holder = Child(world, "GoalHolder", gloves, Unit(0.0f, 0.0f, kGoalHolderZ));
    AddTrigger(holder, "GoalHolder", kGoalHolderBox);
    GameObject& anchor = Child(world, "gloveParent", gloves, Unit(0.0f, 0.0f, 0.0f));
    auto& manager = gloves.AddComponent<GlovesManager>();
    manager.gloves = MakeGloveModels();
    manager.gloveParent = &anchor;
    refs.gloves = &gloves;

    GameObject& shadow = world.CreateObject("GloveShadow");
    shadow.transform().localPosition = Unit(kGlovesStart.x, 0.0f, kGlovesStart.z);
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

    GameObject& spawn = world.CreateObject("SpawnPoint");
    spawn.transform().localPosition = kSpawnPoint;
    refs.spawnPoint = &spawn;

    world.CreateObject("TouchManager").AddComponent<TouchManager>();
}

}  // namespace sh

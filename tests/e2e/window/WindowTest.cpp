#include "platform/window/Window.h"

#include <SDL.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>

#include "TestApp.h"
#include "WindowAppTest.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/GUI.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"

// SDL's D-Bus connection keeps a buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace sh {
namespace {

constexpr int kW = 640, kH = 360;
const Color kPitch(0.1f, 0.45f, 0.15f, 1.0f);

class Banner : public Component {
  public:
    void OnGUI() override {
        GUI::fontSize = 28;
        GUI::Label(Rect(20, 16, 600, 50), "Save 扑救 세이브");
    }
};

// Remembers what the frames saw of the real input.
class InputProbe : public Component {
  public:
    void Update() override {
        if (Input::GetMouseButtonDown(0)) clickedAt = Input::mousePosition();
        if (Input::GetKeyDown(KeyCode::Escape)) ++escapes;
    }
    Vector3 clickedAt{-1.0f};
    int escapes = 0;
};

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    Color At(float x, float yFromTop) const {
        int xi = std::clamp(static_cast<int>(x), 0, w - 1),
            yi = std::clamp(static_cast<int>(yFromTop), 0, h - 1);
        const uint8_t* p = &px[static_cast<size_t>((yi * w + xi) * 4)];
        return Color(p[0], p[1], p[2], p[3]) / 255.0f;
    }
};

Image LoadPng(const std::filesystem::path& path) {
    Image img;
    int n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &img.w, &img.h, &n, 4);
    if (data) img.px.assign(data, data + static_cast<size_t>(img.w) * static_cast<size_t>(img.h) * 4);
    stbi_image_free(data);
    return img;
}

class WindowTest : public test::WindowAppTest<kW, kH> {
  protected:
    Camera& MainCamera() {
        GameObject& go = world().CreateObject("Main Camera");
        go.tag = "MainCamera";
        go.transform().SetPosition({0.0f, 1.35f, -2.8f});
        Camera& cam = go.AddComponent<Camera>();
        cam.fieldOfView = 2.0f * std::atan(1.35f / 2.8f) * Mathf::Rad2Deg;
        cam.backgroundColor = kPitch;
        return cam;
    }
    GameObject& Thing(const char* name, MeshRef mesh, const Material& m, Vector3 pos,
                      Vector3 euler = Vector3(0)) {
        GameObject& go = world().CreateObject(name);
        go.transform().SetPosition(pos);
        go.transform().SetEulerAngles(euler);
        go.AddComponent<MeshRenderer>(std::move(mesh), m);
        return go;
    }
    // Top-down pixel position of a world point, as the screenshot stores it.
    static Vector2 PixelOf(const Camera& cam, Vector3 world) {
        Vector3 s = cam.WorldToScreenPoint(world);
        return {s.x, static_cast<float>(Screen::height) - s.y};
    }
    Image Screenshot(const std::string& name) {
        auto path = std::filesystem::path(::testing::TempDir()) / name;
        window_->SaveScreenshot(path);
        Frames(1);
        EXPECT_TRUE(Debug::Contains("Screenshot saved to " + path.string()));
        return LoadPng(path);
    }
};

TEST_F(WindowTest, DrawsALitSceneWithCjkLabelAndBlendedEffects) {
    EXPECT_EQ(Screen::width, kW);
    EXPECT_EQ(Screen::height, kH);
    Camera& cam = MainCamera();
    GameObject& sun = world().CreateObject("Sun");
    sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun.AddComponent<Light>();
    Thing("Box", Mesh::Box(Vector3(0.8f)), Material(Color(0.9f, 0.1f, 0.1f, 1.0f)), {-1.4f, 1.2f, 0.0f},
          {20.0f, 35.0f, 0.0f});
    Thing("Facing", Mesh::Quad(Vector2(0.5f)), Material(Color(1.0f), ShaderKind::Unlit), {1.5f, 1.9f, 0.0f});
    Thing("Away", Mesh::Quad(Vector2(0.5f)), Material(Color(1.0f), ShaderKind::Unlit), {1.5f, 0.8f, 0.0f},
          {0.0f, 180.0f, 0.0f});
    Thing("Fake ball", Mesh::Sphere(0.3f), Material(Color(0.79f, 0.79f, 0.79f, 0.6f)), {0.0f, 1.2f, 0.0f});
    GameObject& sparks = world().CreateObject("Sparks");
    sparks.transform().SetPosition({0.0f, 0.4f, 0.0f});
    world().BeginBuild();
    ParticleSystem& ps =
        ParticleSystem::AddTo(sparks, Material(Color(1.0f, 0.2f, 0.2f, 1.0f), ShaderKind::Additive));
    ps.shape = ParticleShape::Sphere;
    ps.radius = 0.15f;
    ps.startSpeed = 0.0f;
    ps.startSize = 0.3f;
    ps.rateOverTime = 0.0f;
    ps.startLifetime = 100.0f;
    ps.bursts = {{0.0f, 40}};
    world().EndBuild();
    world().CreateObject("Banner").AddComponent<Banner>();
    // The UI: a rounded panel behind an outlined label in Chinese and Korean, at the bottom.
    GameObject& uiRoot = world().CreateObject("UI Root");
    uiRoot.transform().SetPosition({0.0f, 100.0f, 0.0f});  // the UI has its own space; anywhere will do
    UIRoot& root = uiRoot.AddComponent<UIRoot>();
    GameObject& panel = world().CreateObject("Panel", &uiRoot.transform());
    panel.transform().SetLocalPosition({0.0f, -300.0f, 0.0f});
    UISprite& card = panel.AddComponent<UISprite>();
    card.kind = UISpriteKind::Rounded;
    card.width = 700;
    card.height = 90;
    card.cornerRadius = 30;
    card.color = Color(0.1f, 0.2f, 0.8f, 1.0f);
    GameObject& text = world().CreateObject("Label", &uiRoot.transform());
    text.transform().SetLocalPosition({0.0f, -300.0f, 0.0f});
    UILabel& label = text.AddComponent<UILabel>();
    label.text = "超级扑救 슈퍼 세이브";
    label.fontSize = 56;
    label.width = 680;
    label.height = 80;
    label.depth = 1;
    label.effect = UILabelEffect::Outline;
    // A trail drawn across the top of the goal by a moving object.
    GameObject& comet = world().CreateObject("Comet");
    TrailRenderer& trail = comet.AddComponent<TrailRenderer>();
    trail.SetMaterial(Material(Color(1.0f), ShaderKind::Transparent));
    trail.colorGradient = Gradient(Color(1, 1, 0, 1), Color(1, 1, 0, 0.5f));
    trail.startWidth = trail.endWidth = 0.12f;
    for (int i = 0; i <= 10; ++i) {
        comet.transform().SetPosition({-0.6f + 0.12f * static_cast<float>(i), 2.3f, 0.0f});
        Frames(1);
    }

    Image img = Screenshot("safehands-window-scene.png");
    ASSERT_EQ(img.w, kW);
    ASSERT_EQ(img.h, kH);

    auto near = [](Color a, Color b, float tol) {
        return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
    };
    // Cleared to the camera's colour where nothing stands.
    EXPECT_TRUE(near(img.At(5, kH - 5), kPitch, 0.02f));
    // The box is red and lit: brighter than the ambient light alone would make it.
    Color box = img.At(PixelOf(cam, {-1.4f, 1.2f, -0.4f}).x, PixelOf(cam, {-1.4f, 1.2f, -0.4f}).y);
    EXPECT_GT(box.r, box.g + 0.3f);
    EXPECT_GT(box.r, 0.9f * 0.4f + 0.05f);
    // Fronts are drawn, backs culled.
    Vector2 facing = PixelOf(cam, {1.5f, 1.9f, 0.0f}), away = PixelOf(cam, {1.5f, 0.8f, 0.0f});
    EXPECT_TRUE(near(img.At(facing.x, facing.y), Color(1.0f), 0.02f));
    EXPECT_TRUE(near(img.At(away.x, away.y), kPitch, 0.02f));
    // The see-through ball mixes its grey with the pitch behind it.
    Vector2 ball = PixelOf(cam, {0.0f, 1.2f, -0.3f});
    Color fake = img.At(ball.x, ball.y);
    EXPECT_GT(fake.r, kPitch.r + 0.1f);
    EXPECT_LT(fake.r, 0.79f);
    EXPECT_GT(fake.g, fake.r);  // green shows through
    // Additive sparks brighten the red of the pitch.
    Vector2 spark = PixelOf(cam, {0.0f, 0.4f, 0.0f});
    EXPECT_GT(img.At(spark.x, spark.y).r, kPitch.r + 0.2f);

    Vector2 streak = PixelOf(cam, {-0.2f, 2.3f, 0.0f});
    Color yellow = img.At(streak.x, streak.y);
    EXPECT_GT(yellow.r, 0.7f);
    EXPECT_GT(yellow.g, 0.7f);
    EXPECT_LT(yellow.b, 0.2f);

    // The label covers its area with white letters, Latin and CJK alike, over dark shadow pixels.
    int latinInk = 0, cjkInk = 0, shadow = 0;
    for (int y = 16; y < 66; ++y) {
        for (int x = 20; x < 400; ++x) {
            Color c = img.At(static_cast<float>(x), static_cast<float>(y));
            if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ++(x < 90 ? latinInk : cjkInk);
            if (c.r < 0.05f && c.g < 0.2f) ++shadow;
        }
    }
    EXPECT_GT(latinInk, 100);
    EXPECT_GT(cjkInk, 300);
    EXPECT_GT(shadow, 50);

    // The UI label: white letters with black outlines over the blue card, across its width.
    Vector2 labelCentre = root.UIToScreen({0.0f, -300.0f});
    float top = kH - labelCentre.y, halfW = 340.0f / 720.0f * kH, halfH = 40.0f / 720.0f * kH;
    int white = 0, outline = 0, blue = 0, inkedColumns = 0;
    for (int x = static_cast<int>(labelCentre.x - halfW); x < labelCentre.x + halfW; ++x) {
        bool inked = false;
        for (int y = static_cast<int>(top - halfH); y < top + halfH; ++y) {
            Color c = img.At(static_cast<float>(x), static_cast<float>(y));
            if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) {
                ++white;
                inked = true;
            }
            if (c.r < 0.1f && c.g < 0.1f && c.b < 0.1f) ++outline;
            if (near(c, card.color, 0.03f)) ++blue;
        }
        inkedColumns += inked;
    }
    EXPECT_GT(white, 400);
    EXPECT_GT(outline, 200);
    EXPECT_GT(blue, 1000);
    EXPECT_GT(inkedColumns, static_cast<int>(halfW));  // the text runs across the card, CJK runs included
    // Rounded corners: the card's very corner shows the pitch, a little inside it is blue.
    Vector2 cardTopLeft = root.UIToScreen({-350.0f, -255.0f});
    EXPECT_TRUE(near(img.At(cardTopLeft.x + 1, kH - cardTopLeft.y + 1), kPitch, 0.05f));
    EXPECT_TRUE(near(img.At(cardTopLeft.x + 20, kH - cardTopLeft.y + 20), card.color, 0.03f));
}

// Quads of one kind in a row go out together; each must still keep its own corner radius and
// its own text effect colour.
TEST_F(WindowTest, UiQuadsInARowKeepTheirOwnShapesAndColours) {
    Camera& cam = MainCamera();
    cam.backgroundColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    GameObject& uiRoot = world().CreateObject("UI Root");
    UIRoot& root = uiRoot.AddComponent<UIRoot>();
    auto sprite = [&](Vector2 at, float w, float h, float radius, Color color) {
        GameObject& go = world().CreateObject("Card", &uiRoot.transform());
        go.transform().SetLocalPosition({at.x, at.y, 0.0f});
        UISprite& s = go.AddComponent<UISprite>();
        s.kind = UISpriteKind::Rounded;
        s.width = w;
        s.height = h;
        s.cornerRadius = radius;
        s.color = color;
    };
    auto label = [&](Vector2 at, const char* text, Color outline) {
        GameObject& go = world().CreateObject("Label", &uiRoot.transform());
        go.transform().SetLocalPosition({at.x, at.y, 0.0f});
        UILabel& l = go.AddComponent<UILabel>();
        l.text = text;
        l.fontSize = 60;
        l.width = 300;
        l.height = 80;
        l.effect = UILabelEffect::Outline;
        l.effectColor = outline;
    };
    const Color blue(0.1f, 0.2f, 0.9f, 1.0f), white(1.0f);
    sprite({-300.0f, 150.0f}, 200.0f, 200.0f, 100.0f, blue);  // a disc
    sprite({200.0f, 150.0f}, 400.0f, 100.0f, 10.0f, white);   // nearly square corners
    label({-300.0f, -150.0f}, "WWWW", Color(1.0f, 0.0f, 0.0f, 1.0f));
    label({200.0f, -150.0f}, "WWWW", Color(0.0f, 1.0f, 0.0f, 1.0f));
    Frames(2);
    Image img = Screenshot("safehands-window-ui-batch.png");
    ASSERT_EQ(img.w, kW);
    auto at = [&](float ux, float uy) {
        Vector2 p = root.UIToScreen({ux, uy});
        return img.At(p.x, static_cast<float>(kH) - p.y);
    };
    EXPECT_GT(at(-300.0f, 150.0f).b, 0.8f);
    EXPECT_LT(at(-390.0f, 240.0f).b, 0.1f);  // outside the disc, inside its square
    EXPECT_GT(at(12.0f, 188.0f).r, 0.9f);    // just inside the small rounding of the white bar
    EXPECT_GT(at(12.0f, 112.0f).g, 0.9f);

    auto count = [&](float cx, bool red) {
        int n = 0;
        for (float y = -190.0f; y < -110.0f; y += 2.0f) {
            for (float x = cx - 150.0f; x < cx + 150.0f; x += 2.0f) {
                Color c = at(x, y);
                n += red ? (c.r > 0.6f && c.g < 0.3f) : (c.g > 0.6f && c.r < 0.3f);
            }
        }
        return n;
    };
    EXPECT_GT(count(-300.0f, true), 30);
    EXPECT_EQ(count(-300.0f, false), 0);
    EXPECT_GT(count(200.0f, false), 30);
    EXPECT_EQ(count(200.0f, true), 0);
}

// A panel's alpha fades every widget below it, however deep and through nested panels; a widget
// under a panel faded out leaves no pixel.
TEST_F(WindowTest, PanelsFadeTheWidgetsBelowThem) {
    Camera& cam = MainCamera();
    cam.backgroundColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    GameObject& uiRoot = world().CreateObject("UI Root");
    UIRoot& root = uiRoot.AddComponent<UIRoot>();
    auto panel = [&](Transform& parent, float alpha) -> Transform& {
        GameObject& go = world().CreateObject("Panel", &parent);
        go.AddComponent<UIPanel>().alpha = alpha;
        return go.transform();
    };
    auto square = [&](Transform& parent, float x) {
        GameObject& holder = world().CreateObject("Holder", &parent);  // no panel of its own
        GameObject& go = world().CreateObject("Square", &holder.transform());
        go.transform().SetLocalPosition({x, 0.0f, 0.0f});
        UISprite& s = go.AddComponent<UISprite>();
        s.width = s.height = 120.0f;
        s.color = Color(1.0f);
    };
    square(panel(uiRoot.transform(), 0.5f), -300.0f);
    square(panel(panel(uiRoot.transform(), 0.5f), 0.5f), 0.0f);
    square(panel(uiRoot.transform(), 0.0f), 300.0f);
    Frames(2);
    Image img = Screenshot("safehands-window-ui-panels.png");
    auto at = [&](float ux) {
        Vector2 p = root.UIToScreen({ux, 0.0f});
        return img.At(p.x, static_cast<float>(kH) - p.y);
    };
    EXPECT_NEAR(at(-300.0f).r, 0.5f, 0.03f);
    EXPECT_NEAR(at(0.0f).r, 0.25f, 0.03f);
    EXPECT_LT(at(300.0f).r, 0.02f);
}

// Meshes wholly outside the view are left out; a large one whose centre is behind the camera
// but which reaches into the view is still drawn.
TEST_F(WindowTest, MeshesWhollyOutsideTheViewAreLeftOut) {
    Camera& cam = MainCamera();
    const Color grass(0.2f, 0.8f, 0.2f, 1.0f);
    Thing("Behind", Mesh::Box(Vector3(1.0f)), Material(Color(1.0f, 0.0f, 0.0f, 1.0f)), {0.0f, 1.35f, -6.0f});
    Thing("Far left", Mesh::Box(Vector3(1.0f)), Material(Color(1.0f, 0.0f, 0.0f, 1.0f)),
          {-40.0f, 1.0f, 5.0f});
    Thing("Ground", Mesh::Plane(Vector2(80.0f, 80.0f)), Material(grass, ShaderKind::Unlit),
          {0.0f, 0.0f, -30.0f});
    Frames(2);
    EXPECT_EQ(window_->renderer()->drawCalls(), 1);
    Image img = Screenshot("safehands-window-culling.png");
    ASSERT_EQ(img.w, kW);
    Vector2 ground = PixelOf(cam, {0.0f, 0.0f, 2.0f});
    Color c = img.At(ground.x, ground.y);
    EXPECT_NEAR(c.g, grass.g, 0.02f);
    EXPECT_NEAR(c.r, grass.r, 0.02f);
}

// Every mesh lives in one shared store: meshes that go leave gaps that new ones fill, and a store
// grown past its first size is filled again from its copy. Each mesh must still draw its own
// triangles, whatever came and went before it.
TEST_F(WindowTest, MeshesThatComeAndGoEachDrawTheirOwnTriangles) {
    Camera& cam = MainCamera();
    // The colours are the vertices' own, so a mesh drawn with another's vertices shows.
    auto coloured = [](std::shared_ptr<Mesh> m, const Color& c) {
        m->colors.assign(m->vertices.size(), c);
        return m;
    };
    auto box = [&](int i, const Color& c) {
        return &Thing("Box", coloured(Mesh::Box(Vector3(0.4f)), c), Material(Color(1.0f), ShaderKind::Unlit),
                      {-1.5f + 0.6f * static_cast<float>(i), 1.0f, 2.0f});
    };
    const Color colours[6] = {{1, 0, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1},
                              {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}};
    GameObject* boxes[6];
    for (int i = 0; i < 6; ++i) boxes[i] = box(i, colours[i]);
    auto check = [&](const char* when, const Color(&want)[6], const Color* big) {
        int w = 0, h = 0;
        Image img;
        img.px = window_->ReadPixels(w, h);
        img.w = w;
        img.h = h;
        ASSERT_EQ(w, kW) << when;
        for (int i = 0; i < 6; ++i) {
            const Vector2 at = PixelOf(cam, {-1.5f + 0.6f * static_cast<float>(i), 1.0f, 1.8f});
            const Color c = img.At(at.x, at.y);
            EXPECT_NEAR(c.r, want[i].r, 0.02f) << when << ", box " << i;
            EXPECT_NEAR(c.g, want[i].g, 0.02f) << when << ", box " << i;
            EXPECT_NEAR(c.b, want[i].b, 0.02f) << when << ", box " << i;
        }
        const Vector2 at = PixelOf(cam, {0.0f, 2.2f, 1.8f});
        const Color c = img.At(at.x, at.y), b = big ? *big : kPitch;
        EXPECT_NEAR(c.r, b.r, 0.02f) << when << ", the big mesh";
        EXPECT_NEAR(c.g, b.g, 0.02f) << when << ", the big mesh";
    };
    Frames(2);
    check("first", colours, nullptr);
    // Two go; a mesh larger than the store's first size and two boxes of new colours come.
    world().Destroy(boxes[1]);
    world().Destroy(boxes[3]);
    Frames(1);
    auto bigMesh = std::make_shared<Mesh>();
    for (int k = 0; k < 700; ++k) bigMesh->Append(*Mesh::Box(Vector3(0.4f)), glm::mat4(1.0f));
    bigMesh->RecalculateBounds();
    const Color grey(0.5f, 0.5f, 0.5f, 1.0f);
    Thing("Big", coloured(bigMesh, grey), Material(Color(1.0f), ShaderKind::Unlit), {0.0f, 2.2f, 2.0f});
    const Color green(0, 1, 0, 1), black(0, 0, 0, 1);
    boxes[1] = box(1, green);
    boxes[3] = box(3, black);
    Frames(2);
    const Color after[6] = {colours[0], green, colours[2], black, colours[4], colours[5]};
    check("after", after, &grey);
}

// A see-through layer in front of the whole view (the goal net seen from behind the goal) is folded
// into the colours behind it rather than blended over the screen; it must look the same as blending.
TEST_F(WindowTest, ASeeThroughLayerOverTheWholeViewLooksAsIfBlendedOverIt) {
    Camera& cam = MainCamera();
    const Color red(0.9f, 0.1f, 0.1f, 1.0f), blue(0.1f, 0.2f, 0.9f, 0.5f);
    const float a = 0.25f;
    auto veiled = [&](Color c) {
        return Color(c.r * (1 - a) + a, c.g * (1 - a) + a, c.b * (1 - a) + a, 1.0f);
    };
    Thing("Box", Mesh::Box(Vector3(1.0f)), Material(red, ShaderKind::Unlit), {-1.0f, 1.35f, 3.0f});
    Material small(blue, ShaderKind::Transparent);
    small.doubleSided = true;
    Thing("Card", Mesh::Quad(Vector2(0.6f)), small, {1.0f, 1.6f, 1.0f});  // a blended layer of its own
    struct Case {
        const char* name;
        Vector2 size;  // of the white layer, 1.7 m in front of the camera
        bool wholeView;
    };
    for (const Case& c : {Case{"whole", Vector2(20.0f), true}, Case{"part", Vector2(0.4f), false}}) {
        SCOPED_TRACE(c.name);
        Material layerMat(Color(1.0f, 1.0f, 1.0f, a), ShaderKind::Transparent);
        layerMat.doubleSided = true;
        // On the line from the camera to the box.
        GameObject& layer = Thing("Layer", Mesh::Quad(c.size), layerMat, {-1.7f / 5.3f, 1.35f, -1.1f});
        Frames(2);
        EXPECT_EQ(window_->renderer()->drawCalls(), c.wholeView ? 2 : 3);  // the folded layer is not drawn
        Image img = Screenshot(std::string("safehands-window-veil-") + c.name + ".png");
        ASSERT_EQ(img.w, kW);
        const Vector2 box = PixelOf(cam, {-1.0f, 1.35f, 2.5f});  // under the small layer in both cases
        const Vector2 sky = PixelOf(cam, {-2.5f, 2.4f, 3.0f});
        const Vector2 card = PixelOf(cam, {1.0f, 1.6f, 1.0f});
        const Color under = veiled(red), skyWant = c.wholeView ? veiled(kPitch) : kPitch;
        const Color cardSky = c.wholeView ? veiled(kPitch) : kPitch;
        const Color cardWant(cardSky.r * 0.5f + (c.wholeView ? veiled(blue).r : blue.r) * 0.5f,
                             cardSky.g * 0.5f + (c.wholeView ? veiled(blue).g : blue.g) * 0.5f,
                             cardSky.b * 0.5f + (c.wholeView ? veiled(blue).b : blue.b) * 0.5f, 1.0f);
        for (auto [at, want] : {std::pair{box, under}, std::pair{sky, skyWant}, std::pair{card, cardWant}}) {
            const Color got = img.At(at.x, at.y);
            EXPECT_NEAR(got.r, want.r, 0.02f) << at.x << "," << at.y;
            EXPECT_NEAR(got.g, want.g, 0.02f) << at.x << "," << at.y;
            EXPECT_NEAR(got.b, want.b, 0.02f) << at.x << "," << at.y;
        }
        world().Destroy(&layer);
        Frames(1);
    }
}

// A mesh whose triangles each have one colour and one normal is drawn without interpolating its
// colour; the picture must be the one interpolation gives (a textured one beside it keeps its
// texture), and a mesh whose colour does vary across a triangle must keep its gradient.
TEST_F(WindowTest, MeshesOfOneColourPerTriangleLookAsInterpolatedOnesDo) {
    Camera& cam = MainCamera();
    GameObject& sun = world().CreateObject("Sun");
    sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun.AddComponent<Light>();
    // Faces of their own colour; `smooth` adds a triangle of one point whose corners differ,
    // which draws nothing but keeps the mesh off the flat path.
    auto build = [](bool smooth) {
        auto m = Mesh::Box(Vector3(0.8f));
        for (size_t i = 0; i < m->vertices.size(); ++i) {
            const float k = static_cast<float>(i / 4);
            m->colors.push_back(Color(0.3f + 0.1f * k, 0.9f - 0.12f * k, 0.5f, 1.0f));
        }
        auto stripes = Mesh::Plane(Vector2(6.0f, 1.0f));
        for (int i = 0; i < 5; ++i) {
            m->Append(*stripes, glm::translate(glm::mat4(1.0f), Vector3(0.0f, -0.6f, 1.0f * i)));
            m->colors.resize(m->vertices.size(),
                             i % 2 ? Color(0.2f, 0.55f, 0.2f, 1.0f) : Color(0.16f, 0.45f, 0.16f, 1.0f));
        }
        if (smooth) {
            const uint32_t v = static_cast<uint32_t>(m->vertices.size());
            for (int k = 0; k < 3; ++k) {
                m->vertices.push_back(Vector3(0.0f, 0.0f, 0.5f));
                m->normals.push_back(Vector3(0.0f, static_cast<float>(k), 1.0f));
                m->uv.push_back(Vector2(0.0f));
                m->colors.push_back(Color(static_cast<float>(k) * 0.5f, 0.0f, 0.0f, 1.0f));
                m->indices.push_back(v + static_cast<uint32_t>(k));
            }
        }
        m->RecalculateBounds();
        return m;
    };
    Material textured(Color(1.0f));
    textured.texture = Texture::Generate("checks", 8, 8, [](int x, int y) {
        return (x + y) % 2 ? Color(1.0f) : Color(0.6f, 0.7f, 1.0f, 1.0f);
    });
    auto gradient = Mesh::Quad(Vector2(1.2f));
    gradient->colors = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 1, 1)};
    Thing("Gradient", gradient, Material(Color(1.0f), ShaderKind::Unlit), {0.0f, 2.0f, 3.0f});
    auto draw = [&](bool smooth) {
        GameObject& plain =
            Thing("Plain", build(smooth), Material(Color(1.0f)), {-1.2f, 1.2f, 2.5f}, {20, 30, 0});
        GameObject& checks = Thing("Checks", build(smooth), textured, {1.2f, 1.2f, 2.5f}, {-15, 40, 0});
        Frames(2);
        int w = 0, h = 0;
        std::vector<uint8_t> px = window_->ReadPixels(w, h);
        world().Destroy(&plain);
        world().Destroy(&checks);
        Frames(1);
        return px;
    };
    const std::vector<uint8_t> flat = draw(false), smooth = draw(true);
    ASSERT_EQ(flat.size(), static_cast<size_t>(kW * kH * 4));
    size_t differ = 0;
    for (size_t k = 0; k < flat.size(); ++k) differ += flat[k] != smooth[k];
    EXPECT_EQ(differ, 0u);
    // The gradient: its middle is a mix of the corners on its diagonal.
    Image img;
    img.w = kW;
    img.h = kH;
    img.px = flat;
    const Vector2 mid = PixelOf(cam, {0.0f, 2.0f, 3.0f});
    const Color c = img.At(mid.x, mid.y);
    EXPECT_GT(c.r, 0.2f);  // half red, half blue on the diagonal
    EXPECT_LT(c.r, 0.8f);
    EXPECT_GT(c.b, 0.2f);
    EXPECT_LT(c.b, 0.8f);
}

TEST_F(WindowTest, RealMouseAndKeysReachInputAndResizeReachesScreen) {
    MainCamera();
    InputProbe& probe = world().CreateObject("Probe").AddComponent<InputProbe>();
    Frames(2);
    ASSERT_NE(window_->nativeWindowId(), 0u);
    std::string wid = std::to_string(window_->nativeWindowId());
    std::string cmd =
        "xdotool mousemove --window " + wid + " 100 50 click 1 && xdotool key --window " + wid + " Escape";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (int i = 0; i < 300 && (probe.clickedAt.x < 0 || probe.escapes == 0); ++i) {
        Frames(1);
        SDL_Delay(2);
    }
    // Pixels from the bottom left.
    EXPECT_NEAR(probe.clickedAt.x, 100.0f, 1.0f);
    EXPECT_NEAR(probe.clickedAt.y, kH - 50.0f, 1.0f);
    EXPECT_EQ(probe.escapes, 1);

    SDL_SetWindowSize(window_->sdlWindow(), 480, 300);
    for (int i = 0; i < 300 && Screen::width != 480; ++i) {
        Frames(1);
        SDL_Delay(2);
    }
    EXPECT_EQ(Screen::width, 480);
    EXPECT_EQ(Screen::height, 300);
    Image img = Screenshot("safehands-window-resized.png");
    EXPECT_EQ(img.w, 480);
    EXPECT_EQ(img.h, 300);
}

// Exits 0 when opening failed cleanly with a reason, and the app still ran a frame.
[[noreturn]] void OpenOnMissingDisplay() {
    setenv("DISPLAY", ":65000", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);  // no falling back to another kind of display
    auto dir = test::MakeTempDir("window");
    bool ok = false;
    {
        App app(test::TestOptions(dir));
        std::string error;
        Window& w = app.Get<Window>();
        ok = !w.Open(WindowOptions{}, error) && !error.empty() && !w.isOpen();
        app.Frame();  // a window that never opened draws nothing and does not fail
    }
    std::filesystem::remove_all(dir);
    std::exit(ok ? 0 : 1);
}

TEST(WindowOpenTest, NoDisplayIsAnErrorNotACrash) {
    // A fresh process: video may already be up in this one, on a display that works.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(OpenOnMissingDisplay(), ::testing::ExitedWithCode(0), "");
}

TEST(WindowOptionsTest, FlagsAreTakenOutAndBadSizesKeepTheDefault) {
    struct Case {
        std::vector<std::string> args;
        int w, h;
        bool fullscreen, vsync;
        std::vector<std::string> rest;
        bool logsError;
    };
    const Case cases[] = {
        {{"play", "--size", "1920x1080", "--fullscreen"}, 1920, 1080, true, true, {"play"}, false},
        {{"--size=800x600", "--no-vsync", "--seed", "3"}, 800, 600, false, false, {"--seed", "3"}, false},
        {{"--size", "huge"}, 1280, 720, false, true, {}, true},
        {{"--size", "10x10"}, 1280, 720, false, true, {}, true},
        {{"--size"}, 1280, 720, false, true, {}, true},
        {{"--size", "99999x720"}, 1280, 720, false, true, {}, true},
    };
    for (const Case& c : cases) {
        Debug::ClearCapture();
        std::vector<std::string> args = c.args;
        WindowOptions o = WindowOptions::FromArgs(args);
        EXPECT_EQ(o.width, c.w);
        EXPECT_EQ(o.height, c.h);
        EXPECT_EQ(o.fullscreen, c.fullscreen);
        EXPECT_EQ(o.vsync, c.vsync);
        EXPECT_EQ(args, c.rest);
        EXPECT_EQ(!Debug::lines().empty(), c.logsError);
    }
}

}  // namespace
}  // namespace sh

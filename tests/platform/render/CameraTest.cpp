/*
 * Checks how a camera converts between screen pixels, viewport fractions and world points, which
 * camera counts as main, in what order cameras are listed and which layers one sees. Most tests
 * set the shared screen size, build the same reference camera through the fixture, then compare
 * conversions with figures worked out by hand. One test also projects points through the camera's
 * matrices, so picking and drawing cannot drift apart.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "TestApp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/render/Rect.h"

namespace sh {
namespace {

class CameraTest : public test::AppTest {
  protected:
    // The game's main camera: behind the goal line, looking up the pitch.
    Camera& ReferenceCamera() {
        // Each call creates another tagged camera, so a test that calls this twice has two
        // candidates for main unless it destroys the first.
        GameObject& go = world().CreateObject("Main Camera");
        go.tag = "MainCamera";
        go.transform().SetPosition({0.0f, 1.35f, -2.8f});
        Camera& cam = go.AddComponent<Camera>();
        // The vertical angle is chosen so that half the view height at depth 2.8 equals the
        // camera's height, 1.35. At that depth the view therefore runs from y = 0 to y = 2.7, on
        // the plane z = -2.8 + 2.8 = 0.
        cam.fieldOfView = 2.0f * std::atan(1.35f / 2.8f) * Mathf::Rad2Deg;
        return cam;
    }
    void SetScreen(int w, int h) {
        Screen::width = w;
        Screen::height = h;
    }
};

// The tolerance applies to each axis separately, not to the distance between the points.
void ExpectNear(const Vector3& a, const Vector3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Where the renderer puts a world point on screen, from the matrices it draws with.
Vector3 ProjectWithMatrices(const Camera& cam, const Vector3& world) {
    // Dividing by w gives coordinates from -1 to 1 across the view, which are then mapped onto the
    // camera's pixel rectangle. Depth is returned as 0, so only x and y can be compared.
    Vector4 clip = cam.projectionMatrix() * cam.worldToCameraMatrix() * Vector4(world, 1.0f);
    Vector3 ndc = Vector3(clip) / clip.w;
    Rect r = cam.pixelRect();
    return {r.x + (ndc.x * 0.5f + 0.5f) * r.width, r.y + (ndc.y * 0.5f + 0.5f) * r.height, 0.0f};
}

TEST_F(CameraTest, ReferenceLayoutPutsDepth28OnTheGoalLineAndSpans27Units) {
    struct Case {
        int w, h;
    };
    // The shapes differ on purpose: the visible height must stay 2.7 while the width follows the
    // aspect. At 1920x1080 a unit is 400 pixels and the right edge is at x = 2.4; at 800x600 it is
    // at 1.8.
    for (Case c : {Case{1920, 1080}, Case{1280, 720}, Case{800, 600}, Case{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SetScreen(c.w, c.h);
        Camera& cam = ReferenceCamera();
        float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
        Vector3 bottomLeft = cam.ScreenToWorldPoint({0.0f, 0.0f, 2.8f});
        Vector3 topRight = cam.ScreenToWorldPoint({w, h, 2.8f});
        Vector3 centre = cam.ScreenToWorldPoint({w / 2, h / 2, 2.8f});
        ExpectNear(centre, {0.0f, 1.35f, 0.0f}, 1e-4f);
        EXPECT_NEAR(bottomLeft.z, 0.0f, 1e-4f);
        EXPECT_NEAR(topRight.z, 0.0f, 1e-4f);
        EXPECT_NEAR(bottomLeft.y, 0.0f, 1e-4f);
        EXPECT_NEAR(topRight.y - bottomLeft.y, 2.7f, 1e-4f);
        // The goal frame assumes h / 2.7 pixels per world unit across the width too.
        EXPECT_NEAR(topRight.x, w / (h / 2.7f) / 2.0f, 1e-4f);
        EXPECT_NEAR(bottomLeft.x, -topRight.x, 1e-4f);
        // The camera goes before the next size builds its own, with a frame run in between.
        world().Destroy(&cam.gameObject());
        Frames(1);
    }
}

TEST_F(CameraTest, ScreenAndWorldRoundTripAndMatchTheDrawingMatrices) {
    SetScreen(1280, 720);
    Camera& cam = ReferenceCamera();
    cam.transform().SetEulerAngles({12.0f, -20.0f, 5.0f});  // a turned camera catches axis mix-ups
    // Orthographic comes last, so the check after the loop runs in that mode.
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam.orthographic = ortho;
        cam.orthographicSize = 1.5f;
        for (Vector3 screen : {Vector3(0, 0, 1), Vector3(1280, 720, 2.8f), Vector3(100, 650, 7.5f),
                               Vector3(640, 360, 30.0f)}) {
            Vector3 world = cam.ScreenToWorldPoint(screen);
            // The allowance grows with depth, from 0.002 at depth 1 to 0.06 at depth 30.
            ExpectNear(cam.WorldToScreenPoint(world), screen, 2e-3f * std::max(1.0f, screen.z));
            Vector3 drawn = ProjectWithMatrices(cam, world);
            EXPECT_NEAR(drawn.x, screen.x, 0.05f);
            EXPECT_NEAR(drawn.y, screen.y, 0.05f);
        }
    }
    // Points behind the camera come out with a negative depth.
    EXPECT_LT(cam.WorldToScreenPoint(cam.transform().position() - cam.transform().forward()).z, 0.0f);
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheHeightAtAnyDepth) {
    SetScreen(1920, 1080);
    Camera& cam = ReferenceCamera();
    cam.orthographic = true;
    cam.orthographicSize = 1.0f;
    for (float depth : {0.5f, 10.0f}) {
        Vector3 bottom = cam.ScreenToWorldPoint({960, 0, depth});
        Vector3 top = cam.ScreenToWorldPoint({960, 1080, depth});
        EXPECT_NEAR(top.y - bottom.y, 2.0f, 1e-5f);
        EXPECT_NEAR(top.z, -2.8f + depth, 1e-5f);
    }
    // Half the width is the size times the aspect: 1 * 1920 / 1080, about 1.78.
    EXPECT_NEAR(cam.ScreenToWorldPoint({1920, 540, 1}).x, 1920.0f / 1080.0f, 1e-5f);
    // Top centre at depth 1: y = 1.35 + 1 and z = -2.8 + 1.
    ExpectNear(cam.ViewportToWorldPoint({0.5f, 1.0f, 1.0f}), {0.0f, 2.35f, -1.8f}, 1e-5f);
}

TEST_F(CameraTest, ViewportRectLimitsTheScreenArea) {
    SetScreen(1000, 500);
    Camera& cam = ReferenceCamera();
    cam.rect = Rect(0.5f, 0.0f, 0.5f, 1.0f);  // right half
    // The aspect comes from the camera's own 500x500 area, not the 1000x500 screen, and its centre
    // lies at pixel 500 + 250 = 750.
    EXPECT_NEAR(cam.aspect(), 1.0f, 1e-6f);
    Vector3 centre = cam.ScreenToWorldPoint({750, 250, 2.8f});
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 1.35f, 0}).x, 750.0f, 1e-3f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject& ui = world().CreateObject("UI Camera");
    Camera& uiCam = ui.AddComponent<Camera>();
    uiCam.depth = 1;
    EXPECT_EQ(Camera::main(), nullptr);  // untagged cameras never count

    Camera& first = ReferenceCamera();
    Camera& second = ReferenceCamera();
    EXPECT_EQ(Camera::main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    second.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The second camera's object is still inactive, so the first is the sole candidate.
    first.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &first);

    // Drawing order follows depth, whatever the creation order.
    second.gameObject().SetActive(true);
    // The first camera keeps its default depth, which must fall between this -1 and the 1 of the
    // UI camera.
    second.depth = -1;
    std::vector<Camera*> order = Camera::allCameras();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], &second);
    EXPECT_EQ(order[1], &first);
    EXPECT_EQ(order[2], &uiCam);

    world().Destroy(&first.gameObject());
    Frames(1);
    EXPECT_EQ(Camera::main(), &second);
}

TEST_F(CameraTest, CullingMaskSelectsLayers) {
    Camera& cam = ReferenceCamera();
    // Clears bit 12 and leaves the other layers set.
    cam.cullingMask = ~(1u << 12);
    EXPECT_TRUE(cam.SeesLayer(0));
    EXPECT_FALSE(cam.SeesLayer(12));
    // Layer 32 has no bit in a 32-bit mask; it must not wrap round to layer 0, which is visible
    // here.
    EXPECT_FALSE(cam.SeesLayer(32));
}

}  // namespace
}  // namespace sh

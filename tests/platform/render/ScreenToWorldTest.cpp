// A camera keeps what it worked out for the last screen point; every input it depends on must show
// in the very next answer, bit for bit the same as a camera that never asked before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TestApp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/render/Camera.h"

namespace sh {
namespace {

class ScreenToWorldTest : public test::AppTest {
  protected:
    Camera& Make(const char* name, Transform* parent = nullptr) {
        GameObject& go = world().CreateObject(name, parent);
        go.transform().SetLocalPosition({0.0f, 1.35f, -2.8f});
        go.transform().SetLocalRotation(EulerToQuat({8.0f, 3.0f, 0.0f}));
        Camera& cam = go.AddComponent<Camera>();
        cam.fieldOfView = 51.0f;
        return cam;
    }
};

bool SameBits(const Vector3& a, const Vector3& b) {
    return std::memcmp(&a, &b, sizeof(Vector3)) == 0;
}

TEST_F(ScreenToWorldTest, AnswersFollowEveryChangeAtOnce) {
    GameObject& rig = world().CreateObject("Rig");
    Camera& kept = Make("Kept", &rig.transform());
    const Vector3 point(300.0f, 200.0f, 12.0f);
    struct Case {
        const char* what;
        std::function<void(Camera&)> change;
    };
    const std::vector<Case> cases = {
        {"moved", [](Camera& c) { test::SetLocalAxis(c.transform(), 0, c.transform().localPosition().x + 0.5f); }},
        {"turned",
         [](Camera& c) {
             c.transform().SetLocalRotation(EulerToQuat({2.0f, -4.0f, 1.0f}));
         }},
        {"parent moved", [](Camera& c) { test::SetLocalAxis(*c.transform().parent(), 1, c.transform().parent()->localPosition().y + 2.0f); }},
        {"parent turned",
         [](Camera& c) {
             c.transform().parent()->SetLocalRotation(EulerToQuat({0, 30, 0}));
         }},
        {"field of view", [](Camera& c) { c.fieldOfView = 40.0f; }},
        {"viewport", [](Camera& c) { c.rect = Rect(0.1f, 0.0f, 0.8f, 1.0f); }},
        {"orthographic", [](Camera& c) { c.orthographic = true; }},
        {"orthographic size", [](Camera& c) { c.orthographicSize = 3.0f; }},
        {"perspective again", [](Camera& c) { c.orthographic = false; }},
        {"minus zero field of view", [](Camera& c) { c.fieldOfView = -0.0f; }},
        {"plus zero field of view", [](Camera& c) { c.fieldOfView = 0.0f; }},
    };
    for (const Case& k : cases) {
        kept.ScreenToWorldPoint(point);  // remembered before the change
        k.change(kept);
        // A new camera in the same place, with the same settings, has nothing remembered.
        GameObject& freshRig = world().CreateObject("FreshRig");
        freshRig.transform().SetLocalPosition(rig.transform().localPosition());
        freshRig.transform().SetLocalRotation(rig.transform().localRotation());
        Camera& fresh = Make("Fresh", &freshRig.transform());
        fresh.transform().SetLocalPosition(kept.transform().localPosition());
        fresh.transform().SetLocalRotation(kept.transform().localRotation());
        fresh.fieldOfView = kept.fieldOfView;
        fresh.rect = kept.rect;
        fresh.orthographic = kept.orthographic;
        fresh.orthographicSize = kept.orthographicSize;
        EXPECT_TRUE(SameBits(kept.ScreenToWorldPoint(point), fresh.ScreenToWorldPoint(point))) << k.what;
        EXPECT_TRUE(SameBits(kept.WorldToScreenPoint({1.0f, 2.0f, 20.0f}),
                             fresh.WorldToScreenPoint({1.0f, 2.0f, 20.0f})))
            << k.what;
        world().Destroy(&freshRig);
        Frames(1);
    }
}

TEST_F(ScreenToWorldTest, AResizedScreenShowsInTheNextAnswer) {
    Camera& cam = Make("Cam");
    // From the middle of the screen to its top right corner, ten metres in front: wider than high
    // on a wide screen, the other way round on a tall one.
    auto span = [&](int w, int h) {
        Screen::width = w;
        Screen::height = h;
        const Vector3 corner = cam.ScreenToWorldPoint(Vector3(float(w), float(h), 10.0f));
        return corner - cam.ScreenToWorldPoint(Vector3(float(w) / 2.0f, float(h) / 2.0f, 10.0f));
    };
    const Vector3 wide = span(1280, 720);
    const Vector3 tall = span(720, 1280);
    EXPECT_GT(std::abs(wide.x), std::abs(wide.y));
    EXPECT_LT(std::abs(tall.x), std::abs(tall.y));
    EXPECT_TRUE(SameBits(span(1280, 720), wide));
}

}  // namespace
}  // namespace sh

#include <algorithm>

#include "TestApp.h"
#include "feedback/CrowdMotion.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/Stadium.h"

namespace sh::test {
namespace {

class StadiumTest : public AppTest {
  protected:
    GameObject& Build() {
        world().BeginBuild();
        BuildStadium(world());
        world().EndBuild();
        Frames(1);
        return *GameObject::Find("Stadium");
    }
};

// The stadium is looks only: no ball can touch it and it leaves the round's random numbers alone,
// so a seeded round plays out the same with it.
TEST_F(StadiumTest, LeavesPhysicsAndTheRandomStreamAlone) {
    Random::InitState(3);
    const float first = Random::value();
    Random::InitState(3);
    GameObject& stadium = Build();
    EXPECT_EQ(Random::value(), first);
    EXPECT_TRUE(stadium.GetComponentsInChildren<Collider>(true).empty());
    // Everything stands beyond the pitch's end or its touchlines.
    for (const MeshRenderer* r : stadium.GetComponentsInChildren<MeshRenderer>()) {
        const std::string& n = r->gameObject().name;
        if (n == "Apron" || n == "Sky") continue;
        int inside = 0;
        for (const Vector3& v : r->mesh->vertices) {
            const Vector3 w = r->transform().TransformPoint(v);
            if (w.z < 52.0f && std::abs(w.x) < 35.0f) ++inside;
        }
        EXPECT_EQ(inside, 0) << n;
    }
}

TEST_F(StadiumTest, CrowdHasPeopleInManyColours) {
    GameObject& stadium = Build();
    int people = 0;
    std::vector<Color> colours;
    for (const MeshRenderer* r : stadium.GetComponentsInChildren<MeshRenderer>()) {
        if (r->gameObject().name != "Crowd") continue;
        people += static_cast<int>(r->mesh->vertices.size() / 8);  // a shirt and a head each
        for (const Color& c : r->mesh->colors) {
            if (std::none_of(colours.begin(), colours.end(), [&](const Color& k) { return k == c; }))
                colours.push_back(c);
            if (colours.size() > 40) break;
        }
    }
    EXPECT_GT(people, 2000);
    EXPECT_GT(colours.size(), 20u);
}

// The sections hop apart, a little, and keep going behind a paused round.
TEST_F(StadiumTest, CrowdSectionsHopALittleOnTheirOwnBeat) {
    GameObject& stadium = Build();
    auto* motion = stadium.GetComponent<CrowdMotion>();
    ASSERT_NE(motion, nullptr);
    ASSERT_GE(motion->sections.size(), 6u);
    Time::timeScale = 1e-11f;
    const size_t n = motion->sections.size();
    std::vector<float> low(n, 1e9f), high(n, -1e9f);
    bool apart = false;  // some frame finds sections at different heights
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        float top = -1e9f, bottom = 1e9f;
        for (size_t k = 0; k < n; ++k) {
            const CrowdMotion::Section& s = motion->sections[k];
            const float y = s.part->transform().localPosition.y - s.baseY;
            low[k] = std::min(low[k], y);
            high[k] = std::max(high[k], y);
            top = std::max(top, y);
            bottom = std::min(bottom, y);
        }
        if (top - bottom > motion->height * 0.3f) apart = true;
    }
    for (size_t k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GE(low[k], 0.0f);                             // never below the seats
        EXPECT_LE(high[k], motion->height + 1e-5f);          // a little
        EXPECT_GT(high[k] - low[k], motion->height * 0.5f);  // but moving
    }
    EXPECT_TRUE(apart);
}

}  // namespace
}  // namespace sh::test

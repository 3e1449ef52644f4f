#include <algorithm>
#include <cmath>
#include <vector>

#include "TestApp.h"
#include "feedback/CrowdMotion.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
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
    // Everything stands beyond the pitch's end or its touchlines; nothing lies under the grass,
    // where it would be drawn and hidden on every pixel of the pitch.
    auto onPitch = [](const Vector3& w) { return w.z > -8.0f && w.z < 52.0f && std::abs(w.x) < 35.0f; };
    for (const MeshRenderer* r : stadium.GetComponentsInChildren<MeshRenderer>()) {
        const Mesh& m = *r->mesh;
        int inside = 0;
        for (const Vector3& v : m.vertices) inside += onPitch(r->transform().TransformPoint(v)) ? 1 : 0;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const Vector3 centre =
                (m.vertices[m.indices[i]] + m.vertices[m.indices[i + 1]] + m.vertices[m.indices[i + 2]]) /
                3.0f;
            inside += onPitch(r->transform().TransformPoint(centre)) ? 1 : 0;
        }
        EXPECT_EQ(inside, 0) << r->gameObject().name;
    }
}

TEST_F(StadiumTest, CrowdFillsTheStandsInManyColours) {
    GameObject& stadium = Build();
    float left = 1e9f, right = -1e9f, top = -1e9f;
    const Texture* art = nullptr;
    for (const MeshRenderer* r : stadium.GetComponentsInChildren<MeshRenderer>()) {
        if (r->gameObject().name != "Crowd" ||
            r->gameObject().transform().parent()->gameObject().name != "BackStand")
            continue;
        left = std::min(left, r->mesh->bounds.min.x);
        right = std::max(right, r->mesh->bounds.max.x);
        top = std::max(top, r->mesh->bounds.max.y);
        art = r->material().texture.get();
    }
    // Wider than the view behind the kicker on a wide screen, and up to the back rows.
    EXPECT_LT(left, -70.0f);
    EXPECT_GT(right, 70.0f);
    EXPECT_GT(top, 10.0f);
    ASSERT_NE(art, nullptr);
    std::vector<Color> colours;
    for (int x = 0; x < art->width && colours.size() <= 30; ++x) {
        const Color c = art->GetPixel(x, art->height / 2);
        if (std::none_of(colours.begin(), colours.end(),
                         [&](const Color& k) { return glm::length(k - c) < 0.02f; }))
            colours.push_back(c);
    }
    EXPECT_GT(colours.size(), 20u);
}

// The sections hop apart, a little, and keep going behind a paused round.
TEST_F(StadiumTest, CrowdSectionsHopALittleOnTheirOwnBeat) {
    GameObject& stadium = Build();
    auto* motion = stadium.GetComponent<CrowdMotion>();
    ASSERT_NE(motion, nullptr);
    ASSERT_GE(motion->sections.size(), 4u);
    Time::timeScale = 1e-11f;
    const size_t n = motion->sections.size();
    std::vector<float> low(n, 1e9f), high(n, -1e9f);
    bool apart = false;  // some frame finds sections at different heights
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        float top = -1e9f, bottom = 1e9f;
        for (size_t k = 0; k < n; ++k) {
            const CrowdMotion::Section& s = motion->sections[k];
            const float y = s.part->transform().localPosition().y - s.baseY;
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

// Each section rides half a sine of its own beat, up and back, then rests on the seat. The beat is
// read `rate` times a second and the height kept to whole steps of a hop: the nearest step to the
// sine, within microns, over a long evening.
TEST_F(StadiumTest, CrowdSectionsRideHalfASineOfTheirOwnBeatInSteps) {
    GameObject& stadium = Build();
    auto* motion = stadium.GetComponent<CrowdMotion>();
    ASSERT_NE(motion, nullptr);
    ASSERT_GT(motion->steps, 1);
    ASSERT_GT(motion->rate, 0.0f);
    const double steps = motion->steps;
    float worst = 0.0f;
    int seated = 0, hopping = 0, checked = 0;
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        const float beat = std::floor(motion->clock() * motion->rate) / motion->rate;
        for (const CrowdMotion::Section& s : motion->sections) {
            const double hop = std::max(0.0, std::sin(static_cast<double>(beat * s.speed + s.phase))) * steps;
            // At a step's edge the table's microns may round either way; the rest must match.
            if (std::abs(hop - std::floor(hop) - 0.5) < 1e-3) continue;
            const float want = s.baseY + motion->height * static_cast<float>(std::round(hop) / steps);
            worst = std::max(worst, std::abs(s.part->transform().localPosition().y - want));
            (hop == 0.0 ? seated : hopping) += 1;
            ++checked;
        }
    }
    EXPECT_LT(worst, 2e-5f);
    EXPECT_GT(seated, 1000);
    EXPECT_GT(hopping, 1000);
    EXPECT_GT(checked, 4000);
}

// What the steps are for: a stand is drawn again only on the frames where one of its sections
// moved. At 60 frames a second, most frames find every section where it was.
TEST_F(StadiumTest, CrowdSectionsMoveOnFewFrames) {
    GameObject& stadium = Build();
    auto* motion = stadium.GetComponent<CrowdMotion>();
    ASSERT_NE(motion, nullptr);
    const size_t n = motion->sections.size();
    std::vector<float> last(n);
    for (size_t k = 0; k < n; ++k) last[k] = motion->sections[k].part->transform().localPosition().y;
    int frames = 0, framesWithAMove = 0, moves = 0;
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        ++frames;
        bool moved = false;
        for (size_t k = 0; k < n; ++k) {
            const float y = motion->sections[k].part->transform().localPosition().y;
            if (y == last[k]) continue;
            last[k] = y;
            moved = true;
            ++moves;
        }
        framesWithAMove += moved ? 1 : 0;
    }
    // Ten seconds: every section hops several times, and does so in steps.
    EXPECT_GT(moves, static_cast<int>(n) * 10);
    EXPECT_LE(framesWithAMove, frames / 3 + 1);
    EXPECT_GT(framesWithAMove, frames / 10);
}

}  // namespace
}  // namespace sh::test

#include "platform/render/TrailRenderer.h"

#include "TestApp.h"
#include "platform/engine/GameObject.h"

namespace sh {
namespace {

using TrailRendererTest = test::AppTest;

TEST_F(TrailRendererTest, RecordsPointsAsTheObjectMovesAndForgetsOldOnes) {
    GameObject& ball = world().CreateObject("Ball");
    TrailRenderer& trail = ball.AddComponent<TrailRenderer>();
    trail.time = 0.5f;
    trail.minVertexDistance = 0.1f;
    trail.startWidth = 0.2f;
    trail.endWidth = 0.0f;

    Frames(1);
    EXPECT_EQ(trail.positionCount(), 1);
    Frames(10);  // standing still adds nothing
    EXPECT_EQ(trail.positionCount(), 1);

    // 1 unit per frame, well past the minimum distance: one point per frame, newest last.
    for (int i = 1; i <= 20; ++i) {
        ball.transform().SetPosition({0, 0, static_cast<float>(i)});
        Frames(1);
    }
    // Half a second at 60 frames keeps about 30 frames of points; only 20 moves were made but the
    // first point has expired by now.
    EXPECT_EQ(trail.positionCount(), 20);
    EXPECT_FLOAT_EQ(trail.GetPosition(trail.positionCount() - 1).z, 20.0f);
    EXPECT_FLOAT_EQ(trail.GetPosition(0).z, 1.0f);
    EXPECT_NEAR(trail.AgeFraction(trail.positionCount() - 1), 0.0f, 1e-6f);
    EXPECT_NEAR(trail.WidthAt(trail.AgeFraction(0)), 0.2f * (1.0f - 19.0f / 30.0f), 0.01f);

    // Small steps below the minimum distance are skipped.
    ball.transform().SetPosition({0, 0, 20.05f});
    Frames(1);
    EXPECT_FLOAT_EQ(trail.GetPosition(trail.positionCount() - 1).z, 20.0f);

    trail.emitting = false;
    Seconds(0.6);
    EXPECT_EQ(trail.positionCount(), 0);
}

// A trail's point list is kept for the next trail when it goes: the next one must start empty.
TEST_F(TrailRendererTest, ANewTrailStartsWithNoneOfAGoneTrailsPoints) {
    GameObject& first = world().CreateObject("First");
    auto& old = first.AddComponent<TrailRenderer>();
    for (int i = 0; i < 10; ++i) {
        first.transform().SetPosition({static_cast<float>(i), 0, 0});
        Frames(1);
    }
    ASSERT_EQ(old.positionCount(), 10);
    world().Destroy(&first);
    Frames(1);

    GameObject& next = world().CreateObject("Next");
    next.transform().SetPosition({0, 5, 0});
    auto& trail = next.AddComponent<TrailRenderer>();
    EXPECT_EQ(trail.positionCount(), 0);
    Frames(1);
    ASSERT_EQ(trail.positionCount(), 1);
    EXPECT_EQ(trail.GetPosition(0), Vector3(0, 5, 0));
}

TEST(GradientTest, BlendsBetweenKeysAndHoldsTheEnds) {
    Gradient g({{0.0f, Color(1, 0, 0, 1)}, {0.5f, Color(0, 1, 0, 1)}, {1.0f, Color(0, 0, 1, 0)}});
    EXPECT_EQ(g.Evaluate(-1.0f), Color(1, 0, 0, 1));
    EXPECT_EQ(g.Evaluate(0.25f), Color(0.5f, 0.5f, 0, 1));
    EXPECT_EQ(g.Evaluate(0.75f), Color(0, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(g.Evaluate(2.0f), Color(0, 0, 1, 0));

    EXPECT_EQ(Gradient().Evaluate(0.5f), Color(1.0f));
    EXPECT_EQ(Gradient(Color(0, 0, 0, 1), Color(1, 1, 1, 0)).Evaluate(0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
    // More keys than a gradient holds: the far end keeps its colour.
    Gradient many({{0.0f, Color(0)},
                   {0.1f, Color(0)},
                   {0.2f, Color(0)},
                   {0.3f, Color(0)},
                   {0.4f, Color(0)},
                   {0.5f, Color(0)},
                   {0.6f, Color(0)},
                   {0.7f, Color(0)},
                   {1.0f, Color(1, 0, 0, 1)}});
    EXPECT_EQ(many.keyCount(), Gradient::kMaxKeys);
    EXPECT_EQ(many.Evaluate(1.0f), Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace sh

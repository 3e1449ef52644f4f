/*
 * Checks how a ball's flight ends and what that changes in lives, score, coins, combo, sounds,
 * messages and the camera. Some tests shoot a ball and step frames until physics decides; others
 * hang a ball in the air and call its contact or scoring methods directly, so that no flight can
 * disturb the numbers. Lives, score and combo are static and outlast a ball, so loops reset them
 * or compare differences, and wait for the old ball to go before the next case. The tests at the
 * end check the fading mark, first its alpha curve and then its renderers.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "BallFixture.h"
#include "TestApp.h"
#include "ball/HintPoint.h"
#include "ball/SoccerAddLife.h"
#include "ball/SoccerShoe.h"
#include "ball/SoccerStatic.h"
#include "feedback/SoundManager.h"
#include "keeper/AutoAdjust.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Debug.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/Analytics.h"
#include "round/LevelManager.h"

namespace sh::test {
namespace {

// Starts each test in the Playing state with both spawners off, so the balls in play are those the
// test makes.
class SoccerTest : public BallTest {
  protected:
    void SetUp() override {
        BallTest::SetUp();
        GameManager::EnterGameState(GameState::Playing);  // spawners stay off: mode spawner disabled below
        arcade->SetEnabled(false);
        endless->SetEnabled(false);
        // A kick moves ~0.3 m per physics step: the catching zone must reach a full step in front of
        // the solid gloves, or whether a centred ball is caught depends on the step it arrives in.
        auto* holder = GameObject::FindWithTag("GoalHolder")->GetComponent<BoxCollider>();
        // A depth of 0.5 around 0.2 spans -0.05 to 0.45 on the holder's local z axis. Width,
        // height and the other two centre coordinates keep their fitted values.
        holder->SetSize(Vector3(holder->size().x, holder->size().y, 0.5f));
        holder->SetCenter(Vector3(holder->center().x, holder->center().y, 0.2f));
    }
    // Dereferences without a check, so the tag must belong to an object in the scene that has a
    // collider.
    Collider& TaggedCollider(const char* tag) {
        return *GameObject::FindWithTag(tag)->GetComponent<Collider>();
    }
};

TEST_F(SoccerTest, KickEndsAsTheGoalMouthDecides) {
    // Read only after the base SetUp has run a frame, because that frame fits the goal.
    const float xmax = AutoAdjust::Xmax;
    // Guards the aims below: with the post beyond 2, the shot at -1.3 lies well inside the goal
    // and the shot at xmax + 1.5 well outside.
    ASSERT_GT(xmax, 2.0f);
    struct Case {
        const char* what;
        Vector3 target;
        BallStyle style;
        BallState end;
        int lives, score, combo;
    };
    // The scores are those of a first catch. A normal ball pays 50 and raises the combo from 0 to
    // 1; a three-ball ball pays 50 × 5 × 2 = 500 and leaves it at 0.
    const Case cases[] = {
        {"gloves centre: caught", {0.0f, 1.0f, 0.0f}, BallStyle::Normal, BallState::Hold, 3, 50, 1},
        {"three-ball caught: combo kept",
         {0.0f, 1.0f, 0.0f},
         BallStyle::ThreeBall,
         BallState::Hold,
         3,
         500,
         0},
        {"past the gloves: goal", {-1.3f, 0.8f, 0.0f}, BallStyle::Normal, BallState::Goal, 2, 0, 0},
        {"wide of the post: out", {xmax + 1.5f, 1.0f, 0.0f}, BallStyle::Normal, BallState::Out, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataManager::Reset();
        Combo::Reset();
        Soccer* ball = Shoot(Model(), c.target, c.style);
        EXPECT_EQ(RunUntilEnd(ball), c.end);
        Frames(3);
        EXPECT_EQ(DataManager::lives, c.lives);
        EXPECT_EQ(DataManager::score, c.score);
        EXPECT_EQ(Combo::count, c.combo);
        if (c.end == BallState::Hold) {
            // Held in front of the gloves, then let go (0.3 s for a three-ball ball, else 1 s).
            EXPECT_TRUE(ball->Group()->transform().IsChildOf(refs.gloves->transform()));
            // Three frames, 0.05 s at 60 frames a second, have passed since the catch. The longer
            // wait thus ends at 1.0 s and the shorter at 0.35 s, just past the 0.3 s hold.
            Seconds(c.style == BallStyle::ThreeBall ? 0.3 : 0.95);
            EXPECT_EQ(ball->CurrentState(), BallState::Out);
            EXPECT_EQ(ball->Group()->transform().parent(), nullptr);
        }
        if (c.end == BallState::Goal) {
            EXPECT_NE(GameObject::Find("HintPoint"), nullptr);
        }
        Seconds(4.0);  // the ball and its group are gone before the next case
    }
}

// A shot 0.30 m beside the centre meets the solid gloves instead of ending as a catch, so it ends
// as Out and pays the 10 points of a block.
TEST_F(SoccerTest, GlovesEdgeBlocksTheBall) {
    Soccer* ball = Shoot(Model(), {0.30f, 1.0f, 0.0f});
    Seconds(0.5);  // on the spot: the gloves have been touched by nothing yet
    ASSERT_FALSE(SoundManager::HitGlove->isPlaying());
    ASSERT_EQ(GameObject::Find("GloveHitEffect"), nullptr);
    EXPECT_EQ(RunUntilEnd(ball), BallState::Out);
    EXPECT_EQ(DataManager::score, 10);
    EXPECT_TRUE(refs.gloves->GetComponent<Collider>()->isTrigger());  // passable until the next ball
    // The contact itself: the glove-hit sound, and the effect where the ball struck.
    EXPECT_TRUE(SoundManager::HitGlove->isPlaying());
    // Looked up right after the block, while the effect still exists; its distance from the gloves
    // shows it was placed at the contact and not at the scene's origin.
    const GameObject* effect = GameObject::Find("GloveHitEffect");
    ASSERT_NE(effect, nullptr);
    EXPECT_LT(glm::length(effect->transform().position() - refs.gloves->transform().position()), 0.5f);
}

// The gloves turn passable as soon as the block is reported, so the ball must already be on its way back.
TEST_F(SoccerTest, BlockedBallStaysOutOfTheNet) {
    Soccer* ball = Shoot(Model(), {0.30f, 1.0f, 0.0f});
    ASSERT_EQ(RunUntilEnd(ball), BallState::Out);
    // Gives a ball that was still moving towards the goal time to get there; the three lives show
    // that it did not.
    Seconds(1.0);
    EXPECT_EQ(DataManager::lives, 3);
}

// A post's shake is small and long (0.01 for 0.8 s), a goal's larger and short (0.03 for 0.5 s).
TEST_F(SoccerTest, PostHitShakesTheCamera) {
    const Vector3 rest = refs.mainCamera->transform().position();
    // Aims at the post's own x, so the ball strikes it instead of passing on either side.
    Soccer* ball = Shoot(Model(), {AutoAdjust::Xmax, 1.0f, 0.0f});
    // The loop runs for 180 frames, 3 s, and the ball may be destroyed meanwhile. The handle then
    // tests false, where the raw pointer would dangle.
    Handle<Soccer> h(ball);
    double first = -1.0, last = -1.0;
    float widest = 0.0f, deepest = 0.0f;
    bool scored = false;
    for (int i = 0; i < 180; ++i) {
        Frames(1);
        scored |= h && h->CurrentState() == BallState::Goal;
        const Vector3 d = refs.mainCamera->transform().position() - rest;
        // Frames with the camera at rest are skipped, so first and last mark the first and the
        // last displaced frame.
        if (glm::length(d) < 1e-6f) continue;
        if (first < 0.0) first = Time::time;
        last = Time::time;
        widest = std::max({widest, std::abs(d.x), std::abs(d.y)});
        deepest = std::max(deepest, std::abs(d.z));
    }
    ASSERT_FALSE(scored) << "the ball went in: not a post-only hit";
    ASSERT_GE(first, 0.0) << "the camera never moved";
    EXPECT_GT(widest, 1e-4f);
    // The shake is bounded on each axis, so x and y are compared separately rather than by the
    // offset's length, which could reach 0.014. The small margin covers float rounding.
    EXPECT_LE(widest, 0.01f + 1e-5f);
    EXPECT_EQ(deepest, 0.0f);
    EXPECT_GT(last - first, 0.6);  // longer than a goal's shake
    // The span between displaced frames comes out a little under the full 0.8 s. The bounds of 0.6
    // and 0.85 allow for that and still rule out a goal's 0.5 s.
    EXPECT_LT(last - first, 0.85);
    // Compared exactly: the shake has to restore the position, not just come close to it.
    EXPECT_EQ(refs.mainCamera->transform().position(), rest);  // back where it stood
}

TEST_F(SoccerTest, ContactsBeforeTheKick) {
    // Still on its run-up wait: the catching zone ignores it, the goal does not.
    GameObject* g = world().Instantiate(*Model(), Vector3(0.0f, 3.0f, 5.0f), kIdentity);
    Soccer* ball = g->GetComponentInChildren<Soccer>();
    Frames(1);
    // Calls the handler directly, since the ball hangs at height 3, 5 m in front of the goal, and
    // touches nothing by itself.
    ball->OnTriggerEnter(TaggedCollider("GoalHolder"));
    EXPECT_EQ(ball->CurrentState(), BallState::Static);
    ball->OnTriggerEnter(TaggedCollider("Goal"));
    EXPECT_EQ(ball->CurrentState(), BallState::Goal);
    EXPECT_EQ(DataManager::lives, 2);
}

// A block pays its score at once and its coin and slogan 0.2 s later. A goal in between cancels
// the delayed part, costs a life and clears the combo, but leaves the score.
TEST_F(SoccerTest, BlockPaysAfterAFifthOfASecondUnlessTheBallGoesIn) {
    for (bool goal : {false, true}) {
        SCOPED_TRACE(goal ? "then into the goal" : "stays out");
        DataManager::Reset();
        // Labels left by the first pass would be counted in the second.
        GameManager::ClearAllLabelSprite();
        // With a combo of 3 the block scores 10 × 3 = 30, and an untouched combo can be told from
        // a cleared one.
        Combo::count = 3;
        GameObject* g = world().Instantiate(*Model(), Vector3(0.0f, 3.0f, 5.0f), kIdentity);
        Soccer* ball = g->GetComponentInChildren<Soccer>();
        Frames(1);
        // Contacts with the gloves count only after the kick, so the ball is marked as kicked
        // before the collision is reported.
        ball->Kicked();
        Collision hit;
        hit.collider = &TaggedCollider("Gloves");
        ball->OnCollisionEnter(hit);
        EXPECT_EQ(ball->CurrentState(), BallState::Out);
        EXPECT_EQ(DataManager::score, 30);
        if (goal) ball->OnTriggerEnter(TaggedCollider("Goal"));
        Frames(6);  // 0.1 s
        EXPECT_EQ(DataManager::collectedCoins, 0);
        // Brings the time since the block to 0.25 s, past the 0.2 s delay; the check before it was
        // at 0.1 s.
        Seconds(0.15);
        EXPECT_EQ(DataManager::score, 30);  // the block's score stays either way
        EXPECT_EQ(DataManager::collectedCoins, goal ? 0 : 1);
        EXPECT_EQ(MessageCount("SloganSprite"), goal ? 0 : 1);
        EXPECT_EQ(DataManager::lives, goal ? 2 : 3);
        EXPECT_EQ(Combo::count, goal ? 0 : 3);
        Seconds(4.0);
    }
}

TEST_F(SoccerTest, ScoreAndCoinsByStyleAndCombo) {
    // Points and coins for a catch (50, ×5) and a block (10, ×2) at each combo count.
    struct Row {
        int c;
        int catchPts, catchCoins, blockPts, blockCoins;
    };
    struct Style {
        BallStyle style;
        const char* itemId;
        Row rows[5];
    };
    // Points scale with the combo, with 0 counted as 1: a banana catch at 4 pays 50 × 5 × 4 =
    // 1000. Coins there scale with the combo plus one: 5 × (4 + 1) = 25. Corner, three-ball and
    // real-fake balls pay double that. Normal balls ignore both factors, and their coins grow
    // slowly, the same for a catch and a block.
    const Style styles[] = {
        {BallStyle::Normal,
         "CatchNormalBall",
         {{0, 50, 1, 10, 1}, {1, 50, 1, 10, 1}, {2, 100, 1, 20, 1}, {4, 200, 2, 40, 2}, {8, 400, 3, 80, 3}}},
        {BallStyle::Banana,
         "CatchBananaBall",
         {{0, 250, 5, 20, 2},
          {1, 250, 10, 20, 4},
          {2, 500, 15, 40, 6},
          {4, 1000, 25, 80, 10},
          {8, 2000, 45, 160, 18}}},
        {BallStyle::Thunder,
         "CatchBananaBall",
         {{0, 250, 5, 20, 2},
          {1, 250, 10, 20, 4},
          {2, 500, 15, 40, 6},
          {4, 1000, 25, 80, 10},
          {8, 2000, 45, 160, 18}}},
        {BallStyle::CornerBall,
         "CatchRealFakeBall",
         {{0, 500, 10, 40, 4},
          {1, 500, 20, 40, 8},
          {2, 1000, 30, 80, 12},
          {4, 2000, 50, 160, 20},
          {8, 4000, 90, 320, 36}}},
        {BallStyle::ThreeBall,
         "CatchRealFakeBall",
         {{0, 500, 10, 40, 4},
          {1, 500, 20, 40, 8},
          {2, 1000, 30, 80, 12},
          {4, 2000, 50, 160, 20},
          {8, 4000, 90, 320, 36}}},
        {BallStyle::RealFake,
         "CatchRealFakeBall",
         {{0, 500, 10, 40, 4},
          {1, 500, 20, 40, 8},
          {2, 1000, 30, 80, 12},
          {4, 2000, 50, 160, 20},
          {8, 4000, 90, 320, 36}}},
    };
    // One ball serves the whole table. No frame runs in this test, so it neither falls nor reaches
    // the end of its life.
    GameObject* g = world().Instantiate(*Model(), Vector3(0.0f, 3.0f, 5.0f), kIdentity);
    Soccer* ball = g->GetComponentInChildren<Soccer>();
    // Compares differences, because the totals keep growing from row to row. The events are
    // cleared first, so the single one expected belongs to this pair of calls and carries the
    // coins paid. The ball is captured by reference, and the lambda therefore follows the later
    // switch to the shoe.
    auto check = [&](int base, float scoreTimes, float coinTimes, int pts, int coins, const char* itemId) {
        const int s0 = DataManager::score, c0 = DataManager::collectedCoins;
        Analytics::Clear();
        ball->AddScore(base, scoreTimes);
        ball->AddCoin(coinTimes);
        EXPECT_EQ(DataManager::score - s0, pts);
        EXPECT_EQ(DataManager::collectedCoins - c0, coins);
        ASSERT_EQ(Analytics::events().size(), 1u);
        EXPECT_EQ(Analytics::events()[0].itemId, itemId);
        EXPECT_EQ(Analytics::events()[0].amount, static_cast<float>(coins));
    };
    for (const Style& s : styles) {
        ball->SetStyle(s.style);
        for (const Row& r : s.rows) {
            SCOPED_TRACE(std::string(ToString(s.style)) + " c=" + std::to_string(r.c));
            Combo::count = r.c;
            check(50, 5.0f, 5.0f, r.catchPts, r.catchCoins, s.itemId);
            check(10, 2.0f, 2.0f, r.blockPts, r.blockCoins, s.itemId);
        }
    }
    // The shoe: 500 points and 10 coins per combo step on a catch, 50 and 5 on a block, any style.
    GameObject* sg = world().Instantiate(*balls::MakeShoe(), Vector3(0.0f, 3.0f, 6.0f), kIdentity);
    Soccer* shoe = sg->GetComponentInChildren<Soccer>();
    ball = shoe;
    for (BallStyle style : {BallStyle::Normal, BallStyle::RealFake}) {
        shoe->SetStyle(style);
        for (int c : {0, 1, 2, 4, 8}) {
            SCOPED_TRACE("shoe c=" + std::to_string(c));
            Combo::count = c;
            // A combo of 0 pays like 1. At 4 a catch gives 50 × 10 × 4 = 2000 points and 10 × 4 =
            // 40 coins.
            const int k = c == 0 ? 1 : c;
            check(50, 10.0f, 10.0f, 500 * k, 10 * k, "CatchShoeBall");
            check(10, 5.0f, 5.0f, 50 * k, 5 * k, "CatchShoeBall");
        }
    }
}

TEST_F(SoccerTest, EndlessCoinsAlsoCountAsExperience) {
    DataManager::mode = GameMode::Endless;
    GameObject* g = world().Instantiate(*Model(), Vector3(0.0f, 3.0f, 5.0f), kIdentity);
    Soccer* ball = g->GetComponentInChildren<Soccer>();
    ball->SetStyle(BallStyle::Banana);
    // For a banana ball this makes 5 × (2 + 1) = 15 coins, the same as its row in the table above.
    Combo::count = 2;
    const int coins0 = DataManager::collectedCoins;
    ball->AddCoin(5.0f);
    EXPECT_EQ(DataManager::collectedCoins - coins0, 15);
    EXPECT_EQ(LevelManager::increasedCount, 15);  // the experience being added
}

// The catch raises the lives from 3 to 4 and pays one coin.
TEST_F(SoccerTest, LifeBallCaughtGivesALife) {
    Soccer* ball = Shoot(balls::MakeLifeBall(), {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(ball->Kind(), BallKind::Life);
    ASSERT_EQ(RunUntilEnd(ball), BallState::Hold);
    EXPECT_EQ(DataManager::lives, 4);
    EXPECT_EQ(DataManager::collectedCoins, 1);
    EXPECT_GE(MessageCount("AddLifeLabel"), 1);
}

TEST_F(SoccerTest, ShoeIsHiddenUntilTheKickAndHarmlessInTheNet) {
    // A combo above 0 is needed to show that a shoe in the net does not clear it; an ordinary ball
    // there takes a life and the combo.
    Combo::count = 3;
    Soccer* shoe = Shoot(balls::MakeShoe(), {-1.3f, 0.8f, 0.0f});
    EXPECT_EQ(shoe->Kind(), BallKind::Shoe);
    Frames(2);
    Renderer* r = shoe->gameObject().GetComponentInChildren<Renderer>();
    EXPECT_FALSE(r->enabled());
    // By now the kick has happened, and the shoe has to be visible for its flight.
    Seconds(0.8);
    EXPECT_TRUE(r->enabled());
    ASSERT_EQ(RunUntilEnd(shoe), BallState::Goal);
    EXPECT_EQ(DataManager::lives, 3);
    EXPECT_EQ(Combo::count, 3);
}

TEST_F(SoccerTest, StaticBallIsNeverKicked) {
    Soccer* ball = Shoot(balls::MakeStaticBall(), {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(ball->Kind(), BallKind::Static);
    // Much longer than the wait of an ordinary ball, which is kicked well within this time.
    Seconds(2.0);
    EXPECT_EQ(ball->CurrentState(), BallState::Static);
    EXPECT_LT(glm::length(ball->transform().position() - pitch::kSpawnPoint), 0.05f);
    // Even a direct touch of the catching zone must not turn this kind into a catch.
    ball->OnTriggerEnter(TaggedCollider("GoalHolder"));
    EXPECT_EQ(ball->CurrentState(), BallState::Static);
}

// Covers an ordinary ball and the life, shoe and static kinds, all made by the spawner so that it
// counts them. Only the first gets an effect, so the one found by tag below is its own.
TEST_F(SoccerTest, EveryBallRemovesItselfAfterFourSecondsAndReports) {
    arcade->style = BallStyle::Normal;
    GameObject* groups[] = {
        arcade->SpawnSoccerWithEffect(Model(3), arcade->effects[1]),
        arcade->SpawnSoccerWithEffect(arcade->soccerLife, nullptr),
        arcade->SpawnSoccerWithEffect(arcade->soccerShoe, nullptr),
        arcade->SpawnSoccerWithEffect(arcade->soccerStatic, nullptr),
    };
    // Cleared by hand, so that finding it true at the end proves the balls' removal set it again.
    SoccerManagerArcade::canSpawn = false;
    // Handles turn false when their object is destroyed. Balls and group roots are followed
    // separately because the roots may outlive the balls for a moment.
    std::vector<Handle<GameObject>> balls, roots;
    for (GameObject* g : groups) {
        roots.emplace_back(g);
        balls.emplace_back(&g->GetComponentInChildren<Soccer>()->gameObject());
    }
    Handle<GameObject> effect(GameObject::FindWithTag("Effect"));
    ASSERT_TRUE(effect);
    EXPECT_EQ(SoccerManagerArcade::LiveCount(), 4);
    Seconds(3.9);
    for (auto& b : balls) EXPECT_TRUE(b);
    EXPECT_FALSE(SoccerManagerArcade::canSpawn);
    // Brings the time to 4.1 s, so the two checks at 3.9 and 4.1 s enclose the removal at 4 s.
    Seconds(0.2);
    for (auto& b : balls) EXPECT_FALSE(b);
    EXPECT_EQ(SoccerManagerArcade::LiveCount(), 0);
    EXPECT_TRUE(SoccerManagerArcade::canSpawn);
    // The groups and the effect get until 4.6 s to follow the balls.
    Seconds(0.5);
    for (auto& r : roots) EXPECT_FALSE(r);
    EXPECT_FALSE(effect);
}

// The mark fades in over 0.2 s, so 0.1 gives 0.5. Half the alpha at 0.7 fits a one-second fall
// that ends at 1.2, and 1.5 checks that the value stays at 0 afterwards instead of turning
// negative.
TEST(HintPointFade, InOutAndGone) {
    EXPECT_FLOAT_EQ(HintPoint::AlphaAt(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(HintPoint::AlphaAt(0.1f), 0.5f);
    EXPECT_FLOAT_EQ(HintPoint::AlphaAt(0.2f), 1.0f);
    EXPECT_NEAR(HintPoint::AlphaAt(0.7f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(HintPoint::AlphaAt(1.5f), 0.0f);
}

// Every renderer of the mark fades from its own alpha, children and hidden ones too, however many.
TEST_F(AppTest, HintPointFadesEachRendererFromItsOwnAlpha) {
    GameObject& mark = world().CreateObject("HintPoint");
    // Keeps each renderer with its starting alpha. The raw pointers are valid only while the mark
    // lives, so they are not used after the last wait.
    std::vector<std::pair<Renderer*, float>> faded;
    auto add = [&](GameObject& go, float alpha) {
        auto& r = go.AddComponent<MeshRenderer>();
        r.material().SetColor("_Color", Color(1.0f, 0.2f, 0.2f, alpha));
        faded.emplace_back(&r, alpha);
    };
    add(mark, 0.8f);
    GameObject& ring = world().CreateObject("Ring", &mark.transform());
    add(ring, 0.6f);
    // A second renderer on the same object, which a search for one renderer per object would miss.
    add(ring, 0.4f);
    GameObject& hidden = world().CreateObject("Hidden", &ring.transform());
    add(hidden, 1.0f);
    hidden.SetActive(false);
    // Added last, when each renderer has its starting alpha and the hidden child is already
    // inactive.
    mark.AddComponent<HintPoint>();

    Seconds(0.1);  // halfway through the fade-in
    // Takes the common factor from the first renderer instead of assuming exactly 0.5, as frame
    // timing can shift it. At a factor of 0.5 the 0.8 becomes 0.4 and the ring's 0.6 becomes 0.3.
    const float factor = faded[0].first->material().color().a / faded[0].second;
    EXPECT_GT(factor, 0.3f);
    EXPECT_LT(factor, 0.7f);
    for (const auto& [r, alpha] : faded) {
        EXPECT_NEAR(r->material().color().a, alpha * factor, 1e-5f);
        // Only the alpha may change; the red channel stays at 1.
        EXPECT_EQ(r->material().color().r, 1.0f);
    }
    // Together with the 0.1 s already spent, this passes the end of the mark's lifetime.
    Seconds(HintPoint::kLifetime);
    EXPECT_EQ(GameObject::Find("HintPoint"), nullptr);
}

}  // namespace
}  // namespace sh::test

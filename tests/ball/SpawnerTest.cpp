/*
 * Checks the Arcade and Endless ball spawners: which kinds of kick they plan, how often, with what
 * force and aim, and how the kicker moves in time with the ball. Some tests plan hundreds of kicks
 * without playing them out and compare the tallies with expected sets and shares. Others start one
 * chosen kick and step simulated time to watch balls, banners and whistles. Mode, level, lives,
 * playing time and the live-ball lists are static state outside the fixture's helpers, so a test
 * has to set them before the draw they influence.
 */
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BallFixture.h"
#include "ball/Player.h"
#include "ball/SoccerAddLife.h"
#include "ball/SoccerShoe.h"
#include "ball/SpawnerCore.h"
#include "keeper/AutoAdjust.h"
#include "platform/engine/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "round/LevelManager.h"

namespace sh::test {
namespace {

// The kinds of kick as a player would tell them apart.
enum class Kick { Plain, Banana, Thunder, Shoe, Corner, ThreeBall, RealFake };

// The helpers are templates on the spawner class because the live-ball list, the live count and
// Reset are statics of each spawner type, so one body serves both Arcade and Endless.
class SpawnerTest : public BallTest {
  protected:
    void SetUp() override {
        // The base set-up has to come first, as the two lines after it already use the spawners.
        // Both are then switched off so that stepping frames doesn't start kicks of their own
        // among those a test plans by hand.
        BallTest::SetUp();
        arcade->SetEnabled(false);
        endless->SetEnabled(false);
    }

    // Tells the kind from what planning left behind: a pending delayed call for kicks that are
    // announced first, or balls already live for the immediate ones. It must therefore run before
    // CancelInvoke and Reset wipe that evidence.
    template <class M>
    static Kick Classify(M& m) {
        if (m.IsInvoking("ProcessSpawn3Soccers")) return Kick::ThreeBall;
        if (m.IsInvoking("ProcessSpawnFakeSoccer")) return Kick::RealFake;
        // Banana, thunder and corner kicks all wait on the same delayed call, so only the style
        // separates them; a corner is what remains once the other two are ruled out.
        if (m.IsInvoking("ProcessSpawnSoccer")) {
            if (m.style == BallStyle::Banana) return Kick::Banana;
            if (m.style == BallStyle::Thunder) return Kick::Thunder;
            return Kick::Corner;
        }
        // With nothing pending the kick has already put its balls out. A shoe kick brings a static
        // ball and the shoe, so two are live; a plain kick has one.
        return M::LiveCount() == 2 ? Kick::Shoe : Kick::Plain;
    }

    // Plans `n` kicks in a row and counts them by kind, clearing the pitch between them.
    template <class M>
    std::map<Kick, int> Plan(M& m, int n) {
        std::map<Kick, int> seen;
        for (int i = 0; i < n; ++i) {
            // A shoe kick keeps whatever style came before it, so the style is put back to Normal
            // to stop one planned kick from colouring the next.
            m.style = BallStyle::Normal;
            // The step is 13.7 ms, so each round lands in a different millisecond. With the clock
            // standing still, Endless would seed alike each time and the tally would hold one
            // outcome repeated n times.
            Time::realtimeSinceStartup += 0.0137;  // Endless re-seeds from the millisecond clock
            m.ProcessSpawn();
            ++seen[Classify(m)];
            // Drops the delayed spawns of announced kicks. Left pending, they would be seen by the
            // next Classify call and could put balls out during the frame run below.
            m.CancelInvoke();
            M::Reset();
            if (i % 50 == 49) Frames(1);
        }
        return seen;
    }

    // Where a kick direction from the spot crosses the goal plane.
    static Vector3 TargetOf(const Vector3& d) {
        // Solves p.z + s * d.z = 0 for s, the goal plane being z = 0. With a spot at z = 10 and d
        // = (0.1, 0.05, -0.5), s is 20 and the ball crosses 2 to the side and 1 up. The length of
        // d cancels out, but d.z must not be zero.
        const Vector3 p = pitch::kSpawnPoint;
        return p + d * (p.z / -d.z);
    }

    // Keeps the order of liveSoccers, which callers lean on: the static ball comes before the
    // shoe, and the fake before the real one. Handles whose object is gone are skipped. The
    // pointers are borrowed, so use them before the next Reset or long wait.
    template <class M>
    static std::vector<Soccer*> LiveBalls() {
        std::vector<Soccer*> out;
        for (auto& h : M::liveSoccers)
            if (h) out.push_back(h->template GetComponentInChildren<Soccer>());
        return out;
    }
};

// Compares whole sets, so a kind that shows up too early fails just as a missing one does. Each
// case plans 500 kicks to give the rarer kinds room to appear. The Arcade rows climb through the
// levels and gain one kind at a time, from banana at level 1 to real and fake at 11.
TEST_F(SpawnerTest, KindsOfKickByModeLevelAndPlayTime) {
    using K = Kick;
    struct Case {
        GameMode mode;
        int level;
        float t;
        std::set<Kick> kinds;
    };
    const std::set<Kick> all{K::Plain, K::Banana, K::Thunder, K::Shoe, K::Corner, K::ThreeBall, K::RealFake};
    const Case cases[] = {
        {GameMode::Arcade, 0, 400.0f, {K::Plain}},
        {GameMode::Arcade, 12, 9.0f, {K::Plain}},  // the first ten seconds are plain
        {GameMode::Arcade, 1, 300.0f, {K::Plain, K::Banana}},
        {GameMode::Arcade, 4, 300.0f, {K::Plain, K::Banana, K::Thunder}},
        {GameMode::Arcade, 6, 300.0f, {K::Plain, K::Banana, K::Thunder, K::Shoe}},
        {GameMode::Arcade, 8, 300.0f, {K::Plain, K::Banana, K::Thunder, K::Shoe, K::Corner}},
        {GameMode::Arcade, 10, 300.0f, {K::Plain, K::Banana, K::Thunder, K::Shoe, K::Corner, K::ThreeBall}},
        {GameMode::Arcade, 11, 300.0f, all},
        {GameMode::Endless, 0, 400.0f, {K::Plain}},
        {GameMode::Endless, 1, 0.5f, {K::Plain, K::Banana}},  // from the first second
        {GameMode::Endless, 12, 0.0f, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.mode)) + " L=" + std::to_string(c.level) +
                     " t=" + std::to_string(c.t));
        DataManager::mode = c.mode;
        LevelManager::CurrentLevel = c.level;
        GameManager::playingTime = c.t;
        std::map<Kick, int> seen = c.mode == GameMode::Arcade ? Plan(*arcade, 500) : Plan(*endless, 500);
        std::set<Kick> kinds;
        for (auto& [k, n] : seen) kinds.insert(k);
        EXPECT_EQ(kinds, c.kinds);
    }
}

// Measures the special share as one minus the plain share. For a chance of 10/70 about 1286 of the
// 1500 kicks should be plain, giving 0.143. The spread of such a share over 1500 draws is at most
// about 0.013, so the tolerance of 0.05 leaves nearly four times that.
TEST_F(SpawnerTest, SpecialKickChanceFollowsTheDraw) {
    struct Case {
        GameMode mode;
        int level;
        float t;
        double chance;  // of a special kick
    };
    const Case cases[] = {
        {GameMode::Arcade, 11, 60.0f, 10.0 / 70.0},
        {GameMode::Arcade, 11, 400.0f, 30.0 / 90.0},
        {GameMode::Endless, 4, 0.0f, 39.0 / 100.0},
        {GameMode::Endless, 12, 0.0f, 119.0 / 180.0},
        // At 25 a third of the kinds drawn (13 values, 6 special) are special: 249/310 × 6/13.
        {GameMode::Endless, 25, 0.0f, 249.0 / 310.0 * 6.0 / 13.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.mode)) + " L=" + std::to_string(c.level));
        DataManager::mode = c.mode;
        LevelManager::CurrentLevel = c.level;
        GameManager::playingTime = c.t;
        const int n = 1500;
        std::map<Kick, int> seen = c.mode == GameMode::Arcade ? Plan(*arcade, n) : Plan(*endless, n);
        // If no plain kick was drawn, operator[] adds the key with a zero count, and the share
        // comes out as 1.
        const double special = 1.0 - static_cast<double>(seen[Kick::Plain]) / n;
        EXPECT_NEAR(special, c.chance, 0.05);
    }
}

TEST_F(SpawnerTest, LifeBallOnlyAtTwoLivesOrFewerAndNeverInEndless) {
    // Returns life balls per spawn over 400 spawns. The spawn functions are called directly,
    // without the announcement delay, so the balls can be inspected at once. As m is a reference,
    // decltype(m) must lose the reference before it can name the spawner's statics.
    auto lifeShare = [&](auto& m, int lives, auto spawn) {
        DataManager::lives = lives;
        int life = 0;
        const int n = 400;
        for (int i = 0; i < n; ++i) {
            spawn(m);
            for (Soccer* s : LiveBalls<std::remove_reference_t<decltype(m)>>())
                life += s->Kind() == BallKind::Life;
            std::remove_reference_t<decltype(m)>::Reset();
            if (i % 50 == 49) Frames(1);
        }
        return static_cast<double>(life) / n;
    };
    auto plain = [](auto& m) { m.ProcessSpawnSoccer(); };
    auto fake = [](auto& m) { m.ProcessSpawnFakeSoccer(); };
    auto three = [](auto& m) { m.ProcessSpawn3Soccers(); };
    // An exact comparison is right here: the count is an integer, so a single life ball in 400
    // spawns would already give 0.0025 and fail.
    EXPECT_EQ(lifeShare(*arcade, 3, plain), 0.0);
    EXPECT_NEAR(lifeShare(*arcade, 2, plain), 39.0 / 99.0, 0.06);
    EXPECT_NEAR(lifeShare(*arcade, 1, plain), 39.0 / 99.0, 0.06);
    EXPECT_EQ(lifeShare(*arcade, 1, fake), 0.0);
    EXPECT_EQ(lifeShare(*arcade, 1, three), 0.0);
    DataManager::mode = GameMode::Endless;
    // Still at one life, where Arcade does hand out life balls, so a zero here comes from the mode
    // and not from the number of lives.
    EXPECT_EQ(lifeShare(*endless, 1, plain), 0.0);
}

// What each special kick shows, when its balls leave, and how often the whistle blows.
TEST_F(SpawnerTest, SpecialKicksAnnounceThenKickAfterTheirDelays) {
    struct Case {
        int k;
        const char* banner;           // null: none
        std::vector<double> ballsAt;  // seconds after planning, one per ball group
        int whistles;
        BallStyle style;
    };
    const Case cases[] = {
        {0, "SpriteBanana", {1.5}, 1, BallStyle::Banana},
        {1, "SpriteThunder", {1.5}, 1, BallStyle::Thunder},
        {2, nullptr, {0.0, 0.0}, 2, BallStyle::Normal},  // the shoe keeps the previous (plain) style
        {3, "SpriteCornerBall", {1.5}, 1, BallStyle::CornerBall},
        {4, "SpriteThreeBall", {1.5, 2.5, 3.5}, 1, BallStyle::ThreeBall},
        {5, "SpriteRealFake", {1.5, 1.5}, 2, BallStyle::RealFake},
        {6, nullptr, {0.0}, 1, BallStyle::Normal},
    };
    // Three lives keep life balls out of the draw, since those need two lives or fewer.
    DataManager::lives = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE("k=" + std::to_string(c.k));
        GameManager::playingTime = 300.0f;
        arcade->style = BallStyle::Normal;
        // The whistle counter runs on across cases, so each case compares against its value at the
        // start.
        const int w0 = SoccerManagerArcade::whistles;
        std::vector<Handle<GameObject>> groups;
        std::vector<double> seenAt;
        spawner::StartKick(*arcade, c.k);
        EXPECT_FALSE(SoccerManagerArcade::canSpawn);
        if (c.banner) {
            EXPECT_EQ(MessageCount(c.banner), 1);
        }
        double t = 0.0;
        // Notes the time at which each live group is first seen. Groups stay in the list after
        // they leave the pitch, so none is counted twice and the final size is the number of
        // groups that appeared.
        auto collect = [&] {
            for (auto& h : SoccerManagerArcade::liveSoccers) {
                if (std::find(groups.begin(), groups.end(), h) == groups.end()) {
                    groups.push_back(h);
                    seenAt.push_back(t);
                }
            }
        };
        // Looks once before any frame runs, to catch the shoe and plain kicks, whose balls are out
        // at time zero.
        collect();
        // Four seconds cover the last ball of a three-ball kick at 3.5 s. Polling happens once per
        // frame, so a sighting can be up to 1/60 s (0.017) late, which the 0.02 tolerance below
        // allows.
        while (t < 4.0) {
            Frames(1);
            t += 1.0 / 60.0;
            collect();
        }
        ASSERT_EQ(seenAt.size(), c.ballsAt.size());
        for (size_t i = 0; i < seenAt.size(); ++i) EXPECT_NEAR(seenAt[i], c.ballsAt[i], 0.02) << i;
        EXPECT_EQ(SoccerManagerArcade::whistles - w0, c.whistles);
        // A set merges equal forces, so its size matches the number of balls only if each drew a
        // different one: three for k = 4, two for k = 5.
        std::set<float> forces;
        for (Soccer* s : LiveBalls<SoccerManagerArcade>()) {
            EXPECT_EQ(s->Style(), c.style);
            forces.insert(s->KickForce());
        }
        if (c.k == 4 || c.k == 5) {
            EXPECT_EQ(forces.size(), c.ballsAt.size());  // each its own kick
        }
        // Clears balls, banners and the game manager's label list, then lets five seconds pass,
        // longer than the slowest kick here takes to send its last ball, so the next case counts
        // its own banners and balls.
        SoccerManagerArcade::Reset();
        Frames(1);
        for (GameObject* m : GameObject::FindGameObjectsWithTag("LabelSprite")) Destroy(m);
        GameManager::ClearAllLabelSprite();
        Seconds(5.0);
    }
}

// The shoe takes over the spawner's current style, so the style has to be set before StartKick.
// After a three-ball kick the combo stays at 3 when the shoe is caught; after a plain kick it goes
// from 3 to 4.
TEST_F(SpawnerTest, ShoeAfterAThreeBallKickIsSilentAndKeepsTheCombo) {
    struct Case {
        BallStyle previous;
        bool silent;
        int combo;  // after catching the shoe, from 3
    };
    for (const Case& c : {Case{BallStyle::ThreeBall, true, 3}, Case{BallStyle::Normal, false, 4}}) {
        SCOPED_TRACE(c.silent ? "after a three-ball kick" : "after a plain kick");
        Combo::count = 3;
        arcade->style = c.previous;
        const int w0 = SoccerManagerArcade::whistles;
        spawner::StartKick(*arcade, 2);
        auto live = LiveBalls<SoccerManagerArcade>();
        ASSERT_EQ(live.size(), 2u);
        EXPECT_EQ(live[0]->Kind(), BallKind::Static);
        Soccer* shoe = live[1];
        EXPECT_EQ(shoe->Kind(), BallKind::Shoe);
        EXPECT_EQ(shoe->Style(), c.previous);
        Seconds(0.8);  // the shoe is on its way
        // Compares two booleans: an unchanged whistle count must go with the silent case, and a
        // changed one with the other.
        EXPECT_EQ(SoccerManagerArcade::whistles == w0, c.silent);
        ASSERT_EQ(shoe->CurrentState(), BallState::Moving);
        // Calls the trigger handler directly with the goal holder's collider, so the catch doesn't
        // depend on where the shoe was aimed.
        shoe->OnTriggerEnter(*GameObject::FindWithTag("GoalHolder")->GetComponent<Collider>());
        EXPECT_EQ(shoe->CurrentState(), BallState::Hold);
        EXPECT_EQ(Combo::count, c.combo);
        Seconds(4.5);
        // The pitch must be empty before the next case, which expects exactly two live balls;
        // hence a fatal assertion.
        ASSERT_EQ(SoccerManagerArcade::LiveCount(), 0);
    }
}

TEST_F(SpawnerTest, FakeBallIsSeeThroughOnItsOwnLayerWithItsOwnTarget) {
    spawner::StartKick(*arcade, 5);
    // Just past the 1.5 s announcement, so both balls are out but haven't yet reached their own
    // kick 0.75 s later.
    Seconds(1.6);
    auto live = LiveBalls<SoccerManagerArcade>();
    ASSERT_EQ(live.size(), 2u);
    Soccer* fake = live[0];
    Soccer* real = live[1];
    EXPECT_TRUE(fake->IsFake());
    EXPECT_FALSE(real->IsFake());
    EXPECT_EQ(fake->gameObject().layer, kFakeBallLayer);
    const Color c = fake->gameObject().GetComponentInChildren<Renderer>()->material().GetColor("_Color");
    EXPECT_NEAR(c.a, 0.6f, 1e-6f);
    EXPECT_NEAR(c.r, 0.79f, 1e-6f);
    // The real one looks solid (a hair below 1 only, to be drawn after the see-through gloves).
    EXPECT_GT(real->gameObject().GetComponentInChildren<Renderer>()->material().GetColor("_Color").a, 0.98f);
    EXPECT_NE(fake->KickDirection(), real->KickDirection());
}

// Height limit and curve move by the same fraction, 0.4 at 360 s: the top falls from 5 to 4.04 and
// the curve limit rises from 2 to 2.8. The plain force is already halfway by then, with its upper
// bound at 850 between 700 and 1000.
TEST_F(SpawnerTest, ArcadeKickParametersGrowWithPlayTime) {
    struct Case {
        float t;
        float forceLo, forceHi, top, bananaTop, thunderLo, thunderHi;
    };
    const Case cases[] = {
        {0.0f, 650.0f, 700.0f, 5.0f, 2.0f, 980.0f, 1000.0f},
        {360.0f, 800.0f, 850.0f, 5.0f - 2.4f * 0.4f, 2.0f + 2.0f * 0.4f, 1008.57f, 1028.58f},
        {900.0f, 950.0f, 1000.0f, 2.6f, 4.0f, 1180.0f, 1200.0f},
    };
    const float xmax = AutoAdjust::Xmax;
    for (const Case& c : cases) {
        SCOPED_TRACE("t=" + std::to_string(c.t));
        GameManager::playingTime = c.t;
        float bananaMax = 0.0f, topSeen = 0.0f;
        int minus = 0;
        for (int i = 0; i < 400; ++i) {
            const float f = arcade->GetKickForce();
            EXPECT_GE(f, c.forceLo);
            EXPECT_LE(f, c.forceHi);
            const Vector3 p = TargetOf(arcade->GetKickDirection());
            EXPECT_LE(std::abs(p.x), xmax + 1e-3f);
            EXPECT_GE(p.y, -1e-3f);
            EXPECT_LE(p.y, c.top + 1e-3f);
            topSeen = std::max(topSeen, p.y);
            const float b = arcade->CaculateBananaForce();
            bananaMax = std::max(bananaMax, std::abs(b));
            minus += b < 0.0f;
            // At time zero the upper limit is 2 as well, so the strength is fixed there and only
            // the side varies.
            EXPECT_GE(std::abs(b), 2.0f);
            const float th = arcade->GetThunderKickForce();
            EXPECT_GE(th, c.thunderLo - 0.01f);
            EXPECT_LE(th, c.thunderHi + 0.01f);
            EXPECT_LE(TargetOf(arcade->GetThunderKickDirection()).y, 2.6f + 1e-3f);
        }
        // Guards against aims that stay low: the upper bound alone would also accept balls that
        // all roll along the ground.
        EXPECT_GT(topSeen, c.top * 0.9f);
        EXPECT_LE(bananaMax, c.bananaTop + 1e-4f);
        // Both sides should be about equally likely, some 200 of 400 each, so these bounds are
        // wide and catch a curve that favours one side.
        EXPECT_GT(minus, 120);
        EXPECT_LT(minus, 280);
        // The argument is evaluated first, so the force is drawn and logged before the log is
        // searched for that same value.
        EXPECT_TRUE(Debug::Contains("Banana Force = " + spawner::Format(arcade->CaculateBananaForce())));
    }
}

TEST_F(SpawnerTest, CornerKicksAimInsideAPostAtGroundOrBarHeight) {
    const float x = AutoAdjust::Xmax - 0.3f;
    // Records each aim as a pair of right side and high. The heights are 0 or 3.1, so the cut at 1
    // separates them, and four distinct pairs mean that all four corners came up.
    std::set<std::pair<int, int>> corners;
    for (int i = 0; i < 200; ++i) {
        const Vector3 p = TargetOf(arcade->GetCornerBallDirection());
        EXPECT_NEAR(std::abs(p.x), x, 1e-3f);
        EXPECT_TRUE(std::abs(p.y) < 1e-3f || std::abs(p.y - 3.1f) < 1e-3f) << p.y;
        corners.insert({p.x > 0.0f, p.y > 1.0f});
    }
    EXPECT_EQ(corners.size(), 4u);
    spawner::StartKick(*arcade, 3);
    EXPECT_EQ(arcade->kickForce, 1100.0f);
}

TEST_F(SpawnerTest, EndlessReseedsFromTheMillisecondClock) {
    DataManager::mode = GameMode::Endless;
    LevelManager::CurrentLevel = 4;
    Time::realtimeSinceStartup = 12.3459;  // 12345 ms, truncated
    // Level 4 counts as the fifth of 13 steps: 600 + 400 * 5 / 13 is about 753.8, so the force
    // lies between about 703.8 and 753.8.
    const float m = 600.0f + 400.0f * 5.0f / 13.0f;
    Random::InitState(12345);
    const float expectedForce = Random::Range(m - 50.0f, m);
    // Seeds again because each getter re-seeds for itself: the sideways aim is the first draw
    // after its own seed, not the second after the force.
    Random::InitState(12345);
    const float expectedX = Random::Range(-AutoAdjust::Xmax, AutoAdjust::Xmax);
    EXPECT_EQ(endless->GetKickForce(), expectedForce);
    EXPECT_NEAR(TargetOf(endless->GetKickDirection()).x, expectedX, 1e-3f);
    // Within the same millisecond the draws repeat; a millisecond later they differ.
    EXPECT_EQ(endless->GetKickForce(), expectedForce);
    Time::realtimeSinceStartup = 12.3461;
    EXPECT_NE(endless->GetKickForce(), expectedForce);
}

TEST_F(SpawnerTest, EndlessKickParametersFollowTheLevel) {
    DataManager::mode = GameMode::Endless;
    LevelManager::CurrentLevel = 12;
    // The force bounds are the same for all three playing times, as level 12 puts the upper limit
    // at 600 + 400 * 13 / 13 = 1000 whatever the time.
    for (float t : {0.0f, 300.0f, 3000.0f}) {
        GameManager::playingTime = t;
        for (int i = 0; i < 300; ++i) {
            // Moves the clock on by 7 ms per round, from 3 ms to 10 ms and so on, so the seeds
            // differ and the 300 rounds sample the range instead of repeating one draw.
            Time::realtimeSinceStartup = 0.001 * (i * 7 + 3);
            const float f = endless->GetKickForce();
            EXPECT_GE(f, 950.0f);
            EXPECT_LE(f, 1000.0f);
            const Vector3 p = TargetOf(endless->GetKickDirection());
            EXPECT_LE(p.y, 3.8f + 1e-3f);
            EXPECT_LE(std::abs(endless->CaculateBananaForce()), 9.0f + 1e-4f);
            EXPECT_LE(TargetOf(endless->GetThunderKickDirection()).y, 4.0f + 1e-3f);
        }
    }
    // The thunder force rises between 240 s and 390 s of play.
    GameManager::playingTime = 240.0f;
    EXPECT_LE(endless->GetThunderKickForce(), 1000.0f);
    GameManager::playingTime = 390.0f;
    EXPECT_GE(endless->GetThunderKickForce(), 1180.0f);
}

TEST_F(SpawnerTest, PlayingKicksOneAtATimeAndResetClearsThePitch) {
    GameManager::EnterGameState(GameState::Playing);  // enables the Arcade spawner
    EXPECT_TRUE(arcade->enabled());
    EXPECT_FALSE(endless->enabled());
    Frames(1);
    EXPECT_EQ(SoccerManagerArcade::LiveCount(), 1);
    EXPECT_FALSE(SoccerManagerArcade::canSpawn);
    Handle<GameObject> kicker = SoccerManagerArcade::livePlayer;
    ASSERT_TRUE(kicker);
    // Half a second with the ball still out: the spawner must not start a second kick while
    // canSpawn is false.
    Frames(30);
    EXPECT_EQ(SoccerManagerArcade::LiveCount(), 1);
    // The kicker reaches the ball as it leaves, and goes after the kick by itself.
    Seconds(2.0);
    // The handle turns false once its object is destroyed, so it can be tested after the kicker
    // has gone, where a plain pointer could not.
    EXPECT_FALSE(kicker);
    Seconds(2.1);  // the first ball is gone: the next kick starts
    EXPECT_EQ(SoccerManagerArcade::LiveCount(), 1);
    ASSERT_TRUE(SoccerManagerArcade::livePlayer);
    GameManager::EnterGameState(GameState::NotStart);  // resets the round
    Frames(1);
    EXPECT_EQ(SoccerManagerArcade::LiveCount(), 0);
    EXPECT_TRUE(SoccerManagerArcade::canSpawn);
    EXPECT_FALSE(SoccerManagerArcade::livePlayer);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Soccer").empty());
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Effect").empty());
}

TEST_F(SpawnerTest, KickerReachesTheBallAtTheKick) {
    GameObject* k = Instantiate(arcade->players[0], pitch::kSpawnPoint);
    auto* anim = k->GetComponent<PlayerAnimation>();
    // One frame lets the animation put the body at the start of its run-up; the kicker's root sits
    // on the spot from the outset, so the body is what has to be measured.
    Frames(1);
    const Vector3 far = anim->body->transform().position();
    Seconds(0.75);
    const Vector3 near = anim->body->transform().position();
    EXPECT_LT(glm::length(near - pitch::kSpawnPoint), 0.5f);
    EXPECT_GT(glm::length(far - pitch::kSpawnPoint), 1.5f);
}

// The kick reads: the leg goes back in the last steps, comes through as the ball leaves (the ball
// kicks itself at 0.75 s) and carries on up after it, then settles; the kick's timing is the ball's.
TEST_F(SpawnerTest, KickerWindsUpStrikesAtTheKickAndFollowsThrough) {
    GameObject* k = Instantiate(arcade->players[0], pitch::kSpawnPoint);
    auto* anim = k->GetComponent<PlayerAnimation>();
    ASSERT_TRUE(anim->leg && anim->knee && anim->armL);
    auto hip = [&] { return anim->leg->transform().localEulerAngles().x; };
    // Euler angles come back in 0 to 360, so a leg swung back by 30 degrees reads 330. Mapping to
    // -180 to 180 turns that into -30, which lets the checks below compare backward and forward
    // swings.
    auto signedHip = [&] {
        const float x = hip();
        return x > 180.0f ? x - 360.0f : x;
    };
    Frames(1);
    Seconds(0.6);  // the wind-up
    EXPECT_LT(signedHip(), -30.0f);
    Seconds(0.15);  // the strike, as the ball leaves
    EXPECT_NEAR(anim->time(), anim->kickTime, 0.02f);
    EXPECT_GT(signedHip(), 20.0f);
    Seconds(0.2);  // the follow-through goes higher
    EXPECT_GT(signedHip(), 60.0f);
    Seconds(0.7);
    EXPECT_NEAR(signedHip(), 0.0f, 5.0f);
}

// At the strike the arms open for balance: each swings about x and opens about z, never turning
// about y.
TEST_F(SpawnerTest, KickerOpensItsArmsAtTheStrike) {
    GameObject* k = Instantiate(arcade->players[0], pitch::kSpawnPoint);
    auto* anim = k->GetComponent<PlayerAnimation>();
    ASSERT_TRUE(anim->armL && anim->armR);
    Frames(1);
    Seconds(0.75);
    ASSERT_NEAR(anim->time(), anim->kickTime, 0.02f);
    const Vector3 left = anim->armL->transform().localEulerAngles();
    const Vector3 right = anim->armR->transform().localEulerAngles();
    // Read 300 as -60 and 335 as -25: the arms swing to opposite sides about x and open to
    // opposite sides about z.
    EXPECT_NEAR(left.x, 30.0f, 2.0f);
    EXPECT_NEAR(left.z, 300.0f, 2.0f);
    EXPECT_NEAR(right.x, 335.0f, 2.0f);
    EXPECT_NEAR(right.z, 30.0f, 2.0f);
    // Shifts by half a turn so that values on either side of the wrap agree: 0 gives 180, and
    // 359.995 gives 179.995 instead of looking a full turn away.
    for (float y : {left.y, right.y}) EXPECT_NEAR(std::fmod(y + 180.0f, 360.0f), 180.0f, 0.01f);
}

// Every kicker is built of the same body, made at the first kick: a later kick builds no geometry,
// and each kit still wears its own colours on the body it always had.
TEST_F(SpawnerTest, KickersShareOneBodyInTheirOwnColours) {
    GameObject* first = Instantiate(arcade->players[0], pitch::kSpawnPoint);
    GameObject* second = Instantiate(arcade->players[1], pitch::kSpawnPoint);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Parts are keyed by object name, so where a name occurs more than once the last one found
    // stays. Both kickers are gathered the same way, which keeps the comparison like for like.
    auto parts = [](GameObject& kicker) {
        std::map<std::string, const MeshRenderer*> out;
        for (const MeshRenderer* r : kicker.GetComponentsInChildren<MeshRenderer>())
            out[r->gameObject().name] = r;
        return out;
    };
    const auto a = parts(*first), b = parts(*second);
    ASSERT_EQ(a.size(), b.size());
    // A whole player: head with hair, shirt and shorts, arms with hands, legs in socks and boots.
    for (const char* name : {"Torso", "Head", "Hair", "Neck", "Shorts", "ArmL", "ArmR", "Elbow", "Hand",
                             "Leg", "Standing", "Knee", "Sock", "Boot"}) {
        SCOPED_TRACE(name);
        // Stops before the at() calls below, which would throw for a missing part.
        ASSERT_TRUE(a.count(name) && b.count(name));
        EXPECT_EQ(a.at(name)->mesh, b.at(name)->mesh);  // the same geometry, not a copy
    }
    EXPECT_NE(a.at("Torso")->material().color(), b.at("Torso")->material().color());
}

}  // namespace
}  // namespace sh::test

// The store in the real window: coins set from the command line, a pair of gloves and a ball
// bought with real clicks, back to the game, and the new gloves seen in the round; the saved
// values read back with the sqlite3 command.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestApp.h"
#include "e2e/window/GameSession.h"
#include "e2e/window/Session.h"
#include "e2e/window/Xvfb.h"
#include "e2e/window/XwdDump.h"

namespace sh {
namespace {

using namespace std::chrono_literals;
constexpr int kW = 1280, kH = 720;  // one UI unit is one pixel at this height

using test::Capture;

// The window dump, with the pixel counts these checks need.
struct Dump : sh::Dump {
    // Pixels in a box around (cx, cy) (from the top left) that pass `is`.
    template <class F>
    int Count(int cx, int cy, int half, F&& is) const {
        int n = 0;
        for (int y = std::max(0, cy - half); y < std::min(h, cy + half); ++y)
            for (int x = std::max(0, cx - half); x < std::min(w, cx + half); ++x) {
                const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                n += is(p[0], p[1], p[2]) ? 1 : 0;
            }
        return n;
    }
};

class StoreWindowTest : public ::testing::Test, protected test::GameSession {
  protected:
    void SetUp() override {
        if (!OpenSession(kW, kH, "storewin"))
            GTEST_SKIP() << "Xvfb cannot start here, so no real-window test: " << why_;
    }
    void TearDown() override { CloseSession(); }

    void ClickUI(float ux, float uy) {
        ClickPixel(static_cast<int>(kW / 2 + ux), static_cast<int>(kH / 2 - uy));
        std::this_thread::sleep_for(400ms);
    }
    Dump Shot(const char* name) { return DumpWindow<Dump>(name); }
};

TEST_F(StoreWindowTest, BuyGlovesAndABallThenPlayWithThem) {
    ASSERT_EQ(RunHeadless("prefs set Coins 2000"), 0);
    Launch();
    ASSERT_TRUE(WaitFor("Enter Game StateNotStart", 1, 30s)) << Log();
    std::this_thread::sleep_for(1500ms);  // the main menu flies in
    ClickUI(0, -150);                     // Store
    ASSERT_TRUE(WaitFor("Store opened with 2000 coins")) << Log();
    std::this_thread::sleep_for(800ms);

    // On a 1280x720 window the lists start right of the preview: five entries a row, 132 apart.
    const float left = -48.4f, firstRow = 62.0f;
    ClickUI(left + 1.5f * 132.0f, firstRow);  // the second ball
    ClickUI(-263.0f, -285.0f);                // buy
    ClickUI(411.0f, 235.0f);                  // the gloves tab
    ClickUI(left + 2.5f * 132.0f, firstRow);  // the red gloves
    ClickUI(-263.0f, -285.0f);                // buy
    ClickUI(-555.0f, 310.0f);                 // back
    ASSERT_TRUE(WaitFor("Enter Game StateNotStart", 2)) << Log();
    std::this_thread::sleep_for(1500ms);
    ClickUI(0, 70);  // Arcade
    ASSERT_TRUE(WaitFor("Enter Game StatePlayAnimation")) << Log();
    std::this_thread::sleep_for(300ms);

    // The gloves wait in the middle of the goal mouth; the far kicker's shirt is a few hundred pixels.
    // A loaded machine may draw the first frames late: look again for a few seconds.
    int red = 0, blue = 0;
    for (int attempt = 0; attempt < 20 && red <= 2500; ++attempt) {
        if (attempt) std::this_thread::sleep_for(250ms);
        const Dump round = Shot("round.xwd");
        ASSERT_EQ(round.w, kW);
        red = round.Count(640, 400, 260,
                          [](int r, int g, int b) { return r > 150 && r > g + 80 && r > b + 80; });
        blue =
            round.Count(640, 400, 260, [](int r, int g, int b) { return b > 150 && b > r + 80 && r < 110; });
    }
    EXPECT_GT(red, 2500) << "red gloves not seen";
    EXPECT_LT(blue, 300) << "the first gloves are still there";

    EXPECT_EQ(Saved("BoughtGlovesRed"), "1");
    EXPECT_EQ(Saved("BoughtSoccer02"), "1");
    EXPECT_EQ(Saved("Gloves"), "2");
    EXPECT_EQ(Saved("Model"), "1");
    EXPECT_EQ(Saved("Coins"), "1400");
}

}  // namespace
}  // namespace sh

namespace sh {
namespace {

TEST_F(StoreWindowTest, AutostartStoreOpensItThroughTheMainMenusButton) {
    const std::string run = env_ + "SDL_AUDIODRIVER=dummy " + SAFEHANDS_BINARY + " --data-dir " +
                            dir_.string() + " play --autostart store --quit-after 3 >/dev/null 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << Log();
    EXPECT_NE(Log().find("Store opened with 0 coins"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("Load game scene!"), std::string::npos);  // no logo first
    const int raw =
        std::system((std::string(SAFEHANDS_BINARY) + " play --autostart shop >/dev/null 2>&1").c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 2);  // any other value is a usage error
}

}  // namespace
}  // namespace sh

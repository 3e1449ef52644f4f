// The real game in a desktop window, an upright phone-shaped one and a full-HD one: every button of
// the menus and the round is on the screen with its caption, answers a real click, and the gloves
// reach their clamp on both sides of the goal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "TestApp.h"
#include "e2e/window/GameSession.h"
#include "e2e/window/Session.h"
#include "e2e/window/Xvfb.h"
#include "e2e/window/XwdDump.h"

namespace sh {
namespace {

using namespace std::chrono_literals;

using test::Capture;

struct Size {
    int w, h;
};

class LayoutWindowTest : public ::testing::TestWithParam<Size>, protected test::GameSession {
  protected:
    void SetUp() override {
        size_ = GetParam();
        if (!OpenSession(size_.w, size_.h, "layout"))
            GTEST_SKIP() << "Xvfb cannot start here, so no real-window test: " << why_;
        // The UI is 720 units high, or taller so that 720 units span a narrow screen's width.
        units_ = std::max(720.0f, std::ceil(720.0f * size_.h / size_.w));
        scale_ = size_.h / units_;
    }
    void TearDown() override { CloseSession(); }

    // A point of the UI as the game anchors it: a fraction of the screen plus an offset in UI units.
    struct Px {
        int x, y;  // pixels from the top left
    };
    Px At(float ax, float ay, float ox, float oy) const {
        return {static_cast<int>(std::lround(ax * size_.w + ox * scale_)),
                static_cast<int>(std::lround((1.0f - ay) * size_.h - oy * scale_))};
    }
    Px Centre(float ox, float oy) const { return At(0.5f, 0.5f, ox, oy); }
    void Click(Px p) { ClickPixel(p.x, p.y); }
    Dump Shot(const std::string& name) { return DumpWindow<Dump>(name); }

    // A button of `w` x `h` UI units at `p`: wholly inside the window, its face drawn, and a caption
    // (white letters) or icon on it.
    void ExpectButton(const Dump& shot, Px p, float w, float h, const char* name) {
        const int hw = static_cast<int>(w * scale_ / 2), hh = static_cast<int>(h * scale_ / 2);
        ASSERT_GE(p.x - hw, 0) << name;
        ASSERT_GE(p.y - hh, 0) << name;
        ASSERT_LE(p.x + hw, shot.w) << name;
        ASSERT_LE(p.y + hh, shot.h) << name;
        int white = 0, face = 0;
        for (int y = p.y - hh + 4; y < p.y + hh - 4; ++y) {
            for (int x = p.x - hw + 4; x < p.x + hw - 4; ++x) {
                const unsigned char* c = shot.At(x, y);
                if (c[0] > 225 && c[1] > 225 && c[2] > 225)
                    ++white;
                else
                    ++face;
            }
        }
        EXPECT_GT(white, static_cast<int>(40 * scale_ * scale_)) << name << ": no caption to read";
        EXPECT_GT(face, white) << name << ": no button face behind the caption";
    }

    // Glove pixels (the default gloves are saturated blue) in the goal's band of the screen.
    double GlovesCentreX(const Dump& s) const {
        double sum = 0;
        long n = 0;
        for (int y = s.h / 4; y < s.h * 9 / 10; ++y) {
            for (int x = 0; x < s.w; ++x) {
                const unsigned char* p = s.At(x, y);
                if (p[2] > 170 && p[0] < 110 && p[1] < 150 && p[2] > p[0] + 90) {
                    sum += x;
                    ++n;
                }
            }
        }
        return n > 100 ? sum / n : -1.0;
    }

    Size size_{};
    float units_ = 720, scale_ = 1;
};

TEST_P(LayoutWindowTest, EveryButtonIsOnScreenReadableAndAnswersAClick) {
    Launch();
    ASSERT_TRUE(WaitFor("Enter Game StateNotStart")) << Log();
    std::this_thread::sleep_for(1800ms);  // the main menu flies in
    const Px arcade = Centre(0, 70), endless = Centre(0, -40), store = Centre(0, -150);
    const Px freeCoins = At(0, 0, 140, 110), settings = At(1, 0, -140, 110);
    {
        Dump menu = Shot("menu.xwd");
        ExpectButton(menu, arcade, 380, 92, "Arcade");
        ExpectButton(menu, endless, 380, 92, "Endless");
        ExpectButton(menu, store, 380, 92, "Store");
        ExpectButton(menu, freeCoins, 230, 72, "Free Coins");
        ExpectButton(menu, settings, 230, 72, "Settings");
    }

    // Free coins and back.
    Click(freeCoins);
    std::this_thread::sleep_for(1200ms);
    const Px back = Centre(0, -130);
    ExpectButton(Shot("free.xwd"), back, 300, 80, "Free Coins/Back");
    Click(back);
    std::this_thread::sleep_for(1200ms);
    ExpectButton(Shot("menu-again.xwd"), arcade, 380, 92, "Arcade after Back");

    // Settings: sound off and on, then Korean.
    Click(settings);
    std::this_thread::sleep_for(800ms);
    const Px sound = Centre(0, 120), korean = Centre(0, -185), close = Centre(250, 220);
    {
        Dump overlay = Shot("settings.xwd");
        ExpectButton(overlay, sound, 360, 76, "Sound");
        ExpectButton(overlay, korean, 360, 68, "Korean");
        ExpectButton(overlay, close, 110, 60, "Close");
    }
    Click(sound);
    ASSERT_TRUE(WaitFor("Sound = False")) << Log();
    Click(sound);
    ASSERT_TRUE(WaitFor("Sound = True", 2)) << Log();
    Click(close);
    std::this_thread::sleep_for(800ms);
    Click(settings);
    std::this_thread::sleep_for(800ms);
    Click(korean);
    ASSERT_TRUE(WaitFor("Language = Korean")) << Log();
    std::this_thread::sleep_for(800ms);

    // A round: the pause button in the top left corner, the pause menu's buttons.
    Click(arcade);
    ASSERT_TRUE(WaitFor("Enter Game StatePlaying", 2, 10s)) << Log();
    std::this_thread::sleep_for(1000ms);
    const Px pause = At(0, 1, 62, -62);
    ExpectButton(Shot("round.xwd"), pause, 84, 84, "Pause");
    Click(pause);
    ASSERT_TRUE(WaitFor("Enter Game StatePause")) << Log();
    std::this_thread::sleep_for(1000ms);
    const Px resume = Centre(0, 90), restart = Centre(0, -20), mainMenu = Centre(0, -130);
    {
        Dump paused = Shot("pause.xwd");
        ExpectButton(paused, resume, 360, 86, "Resume");
        ExpectButton(paused, restart, 360, 86, "Restart");
        ExpectButton(paused, mainMenu, 360, 86, "Main Menu");
    }
    Click(resume);
    ASSERT_TRUE(WaitFor("Enter Game StatePlaying", 3)) << Log();
    std::this_thread::sleep_for(1000ms);
    Click(pause);
    ASSERT_TRUE(WaitFor("Enter Game StatePause", 2)) << Log();
    std::this_thread::sleep_for(1000ms);
    const int restarts = Count("Enter Game StateNotStart");
    Click(restart);
    ASSERT_TRUE(WaitFor("Enter Game StateNotStart", restarts + 1)) << Log();
    ASSERT_TRUE(WaitFor("Enter Game StatePlaying", 4)) << Log();
    std::this_thread::sleep_for(1000ms);
    Click(pause);
    ASSERT_TRUE(WaitFor("Enter Game StatePause", 3)) << Log();
    std::this_thread::sleep_for(1000ms);
    Click(mainMenu);
    ASSERT_TRUE(WaitFor("Enter Game StateNotStart", restarts + 2)) << Log();
    std::this_thread::sleep_for(1500ms);

    // Endless from the main menu, now in Korean.
    Click(endless);
    ASSERT_TRUE(WaitFor("Enter Game StatePlayAnimation", 2)) << Log();
}

// The gloves' sideways clamp follows the goal frame (Xmax = 0.45 × 2.7 × w ÷ h): ±(Xmax − 0.55) on a
// landscape phone and wider, the same share of the goal (1.61 of 2.16) on a narrower screen, and a
// pointer beyond it on either side leaves them on it.
TEST_P(LayoutWindowTest, TheGlovesReachTheirClampOnBothSides) {
    Launch();
    ASSERT_TRUE(WaitFor("Enter Game StateNotStart")) << Log();
    std::this_thread::sleep_for(1800ms);
    Click(Centre(0, 70));  // Arcade
    ASSERT_TRUE(WaitFor("Enter Game StatePlayAnimation")) << Log();
    std::this_thread::sleep_for(500ms);
    const double a = size_.h / 2.7, xmax = size_.w * 0.45 / a;
    const double reach = (xmax >= 2.16 ? xmax - 0.55 : xmax * 1.61 / 2.16) * a;
    const int y = size_.h / 2;
    Xdo("mousemove --window " + window_ + " 3 " + std::to_string(y) + " mousedown 1");
    std::this_thread::sleep_for(400ms);
    const double left = GlovesCentreX(Shot("left.xwd"));
    Xdo("mousemove --window " + window_ + " " + std::to_string(size_.w - 3) + " " + std::to_string(y));
    std::this_thread::sleep_for(400ms);
    const double right = GlovesCentreX(Shot("right.xwd"));
    Xdo("mouseup 1");
    ASSERT_GT(left, 0) << "no glove pixels";
    ASSERT_GT(right, 0) << "no glove pixels";
    EXPECT_NEAR(left, size_.w / 2.0 - reach, 0.04 * size_.w) << "reach " << reach;
    EXPECT_NEAR(right, size_.w / 2.0 + reach, 0.04 * size_.w) << "reach " << reach;
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutWindowTest,
                         ::testing::Values(Size{1280, 720}, Size{720, 1280}, Size{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace sh

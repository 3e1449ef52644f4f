// The real executable in a real window that is resized while a round runs.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Shell.h"
#include "TestApp.h"
#include "e2e/window/Screenshot.h"
#include "e2e/window/Xvfb.h"

namespace sh {
namespace {

using Picture = test::Screenshot;

// Where the white posts stand across the middle row, between two columns.
double PostX(const Picture& s, int from, int to) {
    double sum = 0;
    int n = 0;
    for (int x = from; x < to; ++x) {
        const unsigned char* p = s.At(x, s.h / 2);
        if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
            sum += x;
            ++n;
        }
    }
    return n ? sum / n : -1.0;
}

// The rightmost column with glove pixels (saturated blue, unlike the pale sky).
int GlovesRightEdge(const Picture& s) {
    int right = -1;
    for (int y = s.h / 4; y < s.h; ++y) {
        for (int x = 0; x < s.w; ++x) {
            const unsigned char* p = s.At(x, y);
            if (p[2] > 170 && p[0] < 110 && p[1] < 150 && p[2] > p[0] + 90 && x > right) right = x;
        }
    }
    return right;
}

// Started at 16:9, widened to 2.5:1 during the round: the goal and the gloves' reach follow.
TEST(ResizeWindowTest, TheGoalFrameAndTheGlovesReachFollowAWiderWindow) {
    test::Xvfb xvfb;
    std::string why;
    if (!xvfb.Start(1920, 1080, why))
        GTEST_SKIP() << "Xvfb cannot start here, so no real-window test: " << why;
    const auto dir = test::MakeTempDir("resize");
    const auto shot = dir / "wide.png";
    const std::string env = "DISPLAY=" + xvfb.display() + " SDL_AUDIODRIVER=dummy ";
    const std::string drive = env +
                              "xdotool search --sync --onlyvisible --name 'Safe Hands' sleep 1.5 "
                              "windowsize --sync %1 1800 720 sleep 1 mousemove --window %1 1799 710 "
                              "mousedown 1 >/dev/null 2>&1";
    std::thread driver([drive] { test::Shell(drive); });
    const std::string cmd = env + SAFEHANDS_BINARY + " --data-dir " + (dir / "data").string() +
                            " play --autostart arcade --size 1280x720 --quit-after 7 --screenshot " +
                            shot.string() + " >/dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    driver.join();
    ASSERT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0);
    Picture s;
    ASSERT_TRUE(s.Load(shot));
    ASSERT_GT(s.w, 1280) << "the window was not widened";

    // The posts at ±Xmax: 5 % and 95 % of the new width.
    EXPECT_NEAR(PostX(s, 0, s.w / 5), s.w * 0.05, s.w * 0.015);
    EXPECT_NEAR(PostX(s, s.w * 4 / 5, s.w), s.w * 0.95, s.w * 0.015);
    // Pulled to the lower right corner (clear of the row the posts are read on), the gloves reach their
    // clamp, 0.55 inside the post, near it.
    EXPECT_GT(GlovesRightEdge(s), s.w * 0.85);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sh

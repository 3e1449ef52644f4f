// The real executable in a real window: the stadium fills what used to be bare sky behind the
// kicker, in the round and behind the main menu.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "TestApp.h"
#include "e2e/window/Screenshot.h"
#include "e2e/window/XvfbSuite.h"

namespace sh {
namespace {

constexpr int kW = 1280, kH = 720;
// The flat clear colour that stood behind the kicker before there was a stadium.
constexpr int kOldSky[3] = {115, 166, 230};

using Shot = test::Screenshot;

class StadiumWindowTest : public test::XvfbSuite<kW, kH> {
  protected:
    StadiumWindowTest() : XvfbSuite("stadium-window") {}

    Shot Take(const std::string& name, const std::string& flags) {
        const auto file = dir_ / name;
        const std::string cmd = "DISPLAY=" + xvfb_->display() + " SDL_AUDIODRIVER=dummy " + SAFEHANDS_BINARY +
                                " --data-dir " + (dir_ / (name + ".data")).string() + " " + flags +
                                " --size " + std::to_string(kW) + "x" + std::to_string(kH) +
                                " --screenshot " + file.string() + " >/dev/null 2>&1";
        const int raw = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
        Shot s;
        EXPECT_TRUE(s.Load(file)) << "no screenshot " << file;
        return s;
    }

    // Distinct colours (4 bits a channel) over a box, and the share of its pixels still the old sky.
    struct Region {
        int colours = 0;
        double oldSky = 0.0;
    };
    static Region Look(const Shot& s, int x0, int x1, int y0, int y1) {
        std::set<int> seen;
        long sky = 0, n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = s.At(x, y);
                seen.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
                bool same = true;
                for (int c = 0; c < 3; ++c) same = same && std::abs(p[c] - kOldSky[c]) < 20;
                sky += same ? 1 : 0;
                ++n;
            }
        }
        return {static_cast<int>(seen.size()), n ? static_cast<double>(sky) / static_cast<double>(n) : 1.0};
    }

};

TEST_F(StadiumWindowTest, StandsFillTheViewBehindTheKickerInTheRoundAndTheMenu) {
    struct Case {
        const char* what;
        const char* flags;
    };
    const Case cases[] = {
        {"round", "play --autostart arcade --quit-after 3.5"},
        {"main menu", "play --quit-after 4.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shot shot = Take(std::string(c.what) == "round" ? "round.png" : "menu.png", c.flags);
        ASSERT_EQ(shot.w, kW);
        ASSERT_EQ(shot.h, kH);
        // Not blank.
        EXPECT_GT(Look(shot, 0, kW, 0, kH).colours, 60);
        // Left and right of the kicker, between the goal's posts and clear of the menu's cards and
        // buttons: above the horizon, where the sky was.
        for (const auto& box : {std::array<int, 2>{kW * 8 / 100, kW * 33 / 100},
                                std::array<int, 2>{kW * 67 / 100, kW * 92 / 100}}) {
            const Region r = Look(shot, box[0], box[1], kH * 37 / 100, kH * 50 / 100);
            EXPECT_LT(r.oldSky, 0.05) << "x from " << box[0];
            EXPECT_GT(r.colours, 20) << "x from " << box[0];  // a crowd, not a painted wall
        }
    }
}

}  // namespace
}  // namespace sh

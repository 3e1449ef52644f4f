// Adverts in the real window, clicked with the real pointer and keys: the full-screen card after a
// lost round, the double-reward video paying into prefs.db, a full-screen advert back at the main
// menu, and the free reward's saved claim time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestApp.h"
#include "e2e/window/GameSession.h"
#include "e2e/window/Session.h"
#include "e2e/window/Xvfb.h"
#include "platform/sdk/AdMediation.h"

namespace sh {
namespace {

using namespace std::chrono_literals;
constexpr int kW = 1280, kH = 720;  // one UI unit is one pixel at this height
const std::string kFull = "5afe0000000000f5", kVideo = "5afe0000000000e7";

using test::Capture;

// The window as RGB, from an X window dump (32 bits per pixel, as Xvfb gives at depth 24).
struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    bool Load(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), {});
        if (d.size() < 100) return false;
        auto u32 = [&](size_t i) {
            return static_cast<uint32_t>(d[i * 4] << 24 | d[i * 4 + 1] << 16 | d[i * 4 + 2] << 8 |
                                         d[i * 4 + 3]);
        };
        const uint32_t headerSize = u32(0), byteOrder = u32(7), bpp = u32(11), stride = u32(12),
                       ncolors = u32(19);
        w = static_cast<int>(u32(4));
        h = static_cast<int>(u32(5));
        const size_t offset = headerSize + ncolors * 12;
        if (bpp != 32 || d.size() < offset + static_cast<size_t>(stride) * h) return false;
        rgb.resize(static_cast<size_t>(w) * h * 3);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = &d[offset + static_cast<size_t>(y) * stride + x * 4];
                unsigned char* o = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                // Red, green, blue in the masks' order (0xff0000, 0xff00, 0xff).
                if (byteOrder == 0) {
                    o[0] = p[2], o[1] = p[1], o[2] = p[0];
                } else {
                    o[0] = p[1], o[1] = p[2], o[2] = p[3];
                }
            }
        }
        return true;
    }
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};

// The share of pixels that differ clearly between two shots.
double Differ(const Shot& a, const Shot& b) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 0.0;
    long n = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3) {
        int d = std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
                std::abs(a.rgb[i + 2] - b.rgb[i + 2]);
        n += d > 90 ? 1 : 0;
    }
    return static_cast<double>(n) / static_cast<double>(a.rgb.size() / 3);
}

class AdsWindowTest : public ::testing::Test, protected test::GameSession {
  protected:
    void SetUp() override {
        if (!OpenSession(kW, kH, "adswin"))
            GTEST_SKIP() << "Xvfb cannot start here, so no real-window test: " << why_;
    }
    void TearDown() override { CloseSession(); }
    void Launch() {
        // A quick network that always fills, and a three-second video.
        test::GameSession::Launch(R"({"ads": {"standIn": {"startupDelay": 0.2, "loadLatency": 0.1,
            "fillRate": 1, "fullScreenSeconds": 2, "videoSeconds": 3}}})",
                                  {"--seed", "4", "--developer"});
    }
    void ClickUI(float ux, float uy) {
        ClickPixel(static_cast<int>(kW / 2 + ux), static_cast<int>(kH / 2 - uy));
    }
    void ClickClose() {
        const Rect r = AdMediation::CloseRect(kW, kH);
        ClickPixel(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
    }
    void Key(const char* key) {
        Xdo("windowfocus " + window_);
        Xdo("key --window " + window_ + " " + key);
    }
    Shot Take(const char* name) { return DumpWindow<Shot>(name); }
    int SavedInt(const std::string& key) {
        const std::string v = Saved(key);
        return v.empty() ? 0 : std::stoi(v);
    }
};

TEST_F(AdsWindowTest, AdvertsOverALostRoundTheDoubledCoinsAndTheFreeReward) {
    // A player well up the levels, so the developer key's experience brings no level-up (and its advert).
    ASSERT_EQ(std::system((std::string(SAFEHANDS_BINARY) + " --data-dir " + dir_.string() +
                           " prefs set CurrentLevel 13 >/dev/null 2>&1")
                              .c_str()),
              0);
    Launch();
    ASSERT_TRUE(WaitFor("Enter Game StateNotStart", 1, 20s)) << Log();
    std::this_thread::sleep_for(1500ms);  // the main menu flies in
    ClickUI(0, 70);                       // Arcade
    ASSERT_TRUE(WaitFor("Enter Game StatePlaying", 2, 15s)) << Log();
    Key("F9");  // 99 coins into the round, so the doubling shows
    // The gloves wait in a top corner and the lives go.
    Xdo("mousemove --window " + window_ + " 40 40 mousedown 1");
    ASSERT_TRUE(WaitFor("Enter Game StateOver", 1, 120s)) << Log();
    Xdo("mousemove --window " + window_ + " 40 40 mouseup 1");
    const int coins = SavedInt("Coins");
    ASSERT_GE(coins, 99);

    // The full-screen card comes over the double-reward offer; Escape closes it only once its close
    // control is awake.
    ASSERT_TRUE(WaitFor("[AdMediation] full-screen " + kFull + " shown")) << Log();
    std::this_thread::sleep_for(900ms);  // the offer has flown in beneath
    ClickUI(0, -60);                     // its video button, under the card: the advert takes the click
    Key("Escape");
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(Count("Interestial Ad shown SUCCESSFULLY"), 0);
    EXPECT_EQ(Saved("DoubleRewardClick"), "");  // the button never heard of it
    std::this_thread::sleep_for(700ms);
    Key("Escape");
    ASSERT_TRUE(WaitFor("Interestial Ad shown SUCCESSFULLY", 1, 5s)) << Log();

    // The offer waited beneath the advert; the video doubles the round's coins.
    std::this_thread::sleep_for(700ms);
    ClickUI(0, -60);
    ASSERT_TRUE(WaitFor("[AdMediation] rewarded " + kVideo + " shown", 1, 5s)) << Log();
    std::this_thread::sleep_for(400ms);
    Shot video = Take("video.xwd");
    ASSERT_TRUE(WaitFor("Video Ad shown SUCCESSFULLY", 1, 8s)) << Log();
    EXPECT_EQ(SavedInt("Coins"), 2 * coins);
    ClickClose();
    ASSERT_TRUE(WaitFor("Video Ad has been dismissed.", 1, 5s)) << Log();
    EXPECT_EQ(Saved("DoubleRewardClick"), "0");

    // Back at the main menu once the cooldown is over, a full-screen advert covers it until closed.
    std::this_thread::sleep_for(31s);
    Shot gameOver = Take("gameover.xwd");
    EXPECT_GT(Differ(video, gameOver), 0.2);
    ClickUI(150, -130);  // main menu
    ASSERT_TRUE(WaitFor("[AdMediation] full-screen " + kFull + " shown", 2, 5s)) << Log();
    std::this_thread::sleep_for(2200ms);
    Shot card = Take("card.xwd");
    ClickClose();
    ASSERT_TRUE(WaitFor("Interestial Ad shown SUCCESSFULLY", 2, 5s)) << Log();
    std::this_thread::sleep_for(1500ms);
    Shot menu = Take("menu.xwd");
    EXPECT_GT(Differ(card, menu), 0.2) << "the advert looks like the menu";
    // The banner strip at the bottom centre, back since the round ended.
    const Rect banner = AdMediation::BannerRect(kW, kH);
    const unsigned char* px =
        menu.At(static_cast<int>(banner.xMax()) - 4, static_cast<int>(banner.y + banner.height / 2));
    EXPECT_NEAR(px[0], 15, 14);
    EXPECT_NEAR(px[1], 31, 14);
    EXPECT_NEAR(px[2], 51, 14);

    // The free reward: 50 coins and the claim's time saved in its binary text form.
    const int before = SavedInt("Coins");
    ClickUI(-500, -160);
    for (int i = 0; i < 40 && SavedInt("Coins") == before; ++i) std::this_thread::sleep_for(50ms);
    EXPECT_EQ(SavedInt("Coins"), before + 50);
    const std::string last = Saved("lastclicktime");
    ASSERT_FALSE(last.empty());
    const long long binary = std::stoll(last);
    EXPECT_LT(binary, 0);
    const long long ticks = binary & 0x3FFFFFFFFFFFFFFFll;
    const long long unixSeconds = (ticks - 621355968000000000ll) / 10000000ll;
    EXPECT_NEAR(static_cast<double>(unixSeconds), static_cast<double>(std::time(nullptr)), 120.0);
}

}  // namespace
}  // namespace sh

// The real executable in a real window on a private X server, driven by the real pointer.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TestApp.h"
#include "e2e/window/Xvfb.h"

namespace sh {
namespace {

constexpr int kW = 1280, kH = 720;

struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    bool Load(const std::filesystem::path& p) {
        int n = 0;
        unsigned char* data = stbi_load(p.c_str(), &w, &h, &n, 3);
        if (!data) return false;
        rgb.assign(data, data + static_cast<size_t>(w) * h * 3);
        stbi_image_free(data);
        return true;
    }
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};

class GameWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        xvfb_ = new test::Xvfb();
        if (!xvfb_->Start(kW, kH, why_)) xvfb_->Stop();
    }
    static void TearDownTestSuite() {
        delete xvfb_;
        xvfb_ = nullptr;
    }
    void SetUp() override {
        if (xvfb_->display().empty())
            GTEST_SKIP() << "Xvfb cannot start here, so no real-window test: " << why_;
        dir_ = test::MakeTempDir("window");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs the game until it quits by itself; `pointer` (xdotool arguments) is sent to its window.
    int Play(const std::string& flags, const std::string& pointer = "", const std::string& save = "data") {
        std::string env = "DISPLAY=" + xvfb_->display() + " SDL_AUDIODRIVER=dummy ";
        std::string cmd = env + SAFEHANDS_BINARY + " --data-dir " + (dir_ / save).string() + " " + flags +
                          " --size " + std::to_string(kW) + "x" + std::to_string(kH) + " >/dev/null 2>&1";
        std::thread driver;
        if (!pointer.empty()) {
            std::string drive = env + "xdotool search --sync --onlyvisible --name 'Safe Hands' " + pointer +
                                " >/dev/null 2>&1";
            driver = std::thread([drive] { (void)std::system(drive.c_str()); });
        }
        int raw = std::system(cmd.c_str());
        if (driver.joinable()) driver.join();
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // Each picture from a first start of its own.
    Shot Take(const std::string& name, const std::string& flags, const std::string& pointer = "") {
        auto file = dir_ / name;
        EXPECT_EQ(Play(flags + " --screenshot " + file.string(), pointer, name + ".data"), 0) << flags;
        Shot s;
        EXPECT_TRUE(s.Load(file)) << "no screenshot " << file;
        return s;
    }

    static inline test::Xvfb* xvfb_ = nullptr;
    static inline std::string why_;
    std::filesystem::path dir_;
};

// Glove pixels: saturated blue, unlike the pale sky.
double GlovesCentreX(const Shot& s) {
    double sum = 0;
    long n = 0;
    for (int y = s.h / 4; y < s.h; ++y) {
        for (int x = 0; x < s.w; ++x) {
            const unsigned char* p = s.At(x, y);
            if (p[2] > 170 && p[0] < 110 && p[1] < 150 && p[2] > p[0] + 90) {
                sum += x;
                ++n;
            }
        }
    }
    return n > 200 ? sum / n : -1.0;
}

TEST_F(GameWindowTest, AroundLooksLikeAGoalAndTheGlovesFollowThePointer) {
    // Generous waits: a sanitizer build on a busy machine takes seconds to show its first frame.
    const std::string round = "play --autostart arcade --quit-after 6";
    Shot left = Take("left.png", round, "sleep 3 mousemove --window %1 300 500 mousedown 1");
    Shot right = Take("right.png", round, "sleep 3 mousemove --window %1 980 500 mousedown 1");
    ASSERT_EQ(left.w, kW);
    ASSERT_EQ(left.h, kH);

    // Not blank: many different colours across the frame.
    std::vector<bool> seen(4096, false);
    int colours = 0;
    for (size_t i = 0; i + 2 < left.rgb.size(); i += 3 * 7) {
        int key = (left.rgb[i] >> 4) << 8 | (left.rgb[i + 1] >> 4) << 4 | (left.rgb[i + 2] >> 4);
        if (!seen[static_cast<size_t>(key)]) ++colours;
        seen[static_cast<size_t>(key)] = true;
    }
    EXPECT_GT(colours, 30);

    const double l = GlovesCentreX(left), r = GlovesCentreX(right);
    ASSERT_GT(l, 0) << "no glove pixels";
    ASSERT_GT(r, 0) << "no glove pixels";
    EXPECT_LT(l, kW * 0.40) << l;
    EXPECT_GT(r, kW * 0.60) << r;

    // The posts stand at ±Xmax: 5 % and 95 % of the width, seen at the goal line.
    auto postAt = [&](int from, int to) {
        const int y = kH / 2;
        double sum = 0;
        int n = 0;
        for (int x = from; x < to; ++x) {
            const unsigned char* p = left.At(x, y);
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                sum += x;
                ++n;
            }
        }
        return n ? sum / n : -1.0;
    };
    EXPECT_NEAR(postAt(0, kW / 5), kW * 0.05, kW * 0.015);
    EXPECT_NEAR(postAt(kW * 4 / 5, kW), kW * 0.95, kW * 0.015);
}

TEST_F(GameWindowTest, KoreanMenusAreDrawnInKorean) {
    // Well past the logo, even for a sanitizer build on a busy machine.
    Shot english = Take("en.png", "--lang en play --quit-after 7");
    Shot korean = Take("ko.png", "--lang ko play --quit-after 7");
    ASSERT_EQ(english.rgb.size(), korean.rgb.size());
    // The same menu in another script: many pixels differ, all of them where the texts are.
    long differ = 0;
    for (size_t i = 0; i < english.rgb.size(); i += 3) {
        int d = std::abs(english.rgb[i] - korean.rgb[i]) + std::abs(english.rgb[i + 1] - korean.rgb[i + 1]) +
                std::abs(english.rgb[i + 2] - korean.rgb[i + 2]);
        differ += d > 90 ? 1 : 0;
    }
    EXPECT_GT(differ, 2000);
    EXPECT_LT(differ, static_cast<long>(kW) * kH / 4);
}

TEST(GameWindowNoDisplay, ExitsWithAClearMessage) {
    auto dir = test::MakeTempDir("nodisplay");
    std::string cmd = std::string("DISPLAY=:9999 SDL_AUDIODRIVER=dummy ") + SAFEHANDS_BINARY +
                      " --data-dir " + dir.string() + " play 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    int raw = pclose(p);
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    EXPECT_NE(out.find("safehands simulate"), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sh

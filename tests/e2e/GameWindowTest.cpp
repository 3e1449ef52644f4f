// The real executable in a real window on a private X server, driven by the real pointer.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Shell.h"
#include "TestApp.h"
#include "e2e/window/Screenshot.h"
#include "e2e/window/XvfbSuite.h"

namespace sh {
namespace {

constexpr int kW = 1280, kH = 720;

using Shot = test::Screenshot;

class GameWindowTest : public test::XvfbSuite<kW, kH> {
  protected:
    GameWindowTest() : XvfbSuite("window") {}

    // Runs the game until it quits by itself; `pointer` (xdotool arguments) is sent to its window.
    int Play(const std::string& flags, const std::string& pointer = "", const std::string& save = "data") {
        std::string env = "DISPLAY=" + xvfb_->display() + " SDL_AUDIODRIVER=dummy ";
        std::string cmd = env + SAFEHANDS_BINARY + " --data-dir " + (dir_ / save).string() + " " + flags +
                          " --size " + std::to_string(kW) + "x" + std::to_string(kH) + " >/dev/null 2>&1";
        std::thread driver;
        if (!pointer.empty()) {
            std::string drive = env + "xdotool search --sync --onlyvisible --name 'Safe Hands' " + pointer +
                                " >/dev/null 2>&1";
            driver = std::thread([drive] { test::Shell(drive); });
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

    struct Run {
        int status = -1;
        std::vector<std::string> err;  // the lines on stderr
    };
    // `binary` with `args` on the private display; `env` goes before it ("A=1 B=2 ").
    Run RunGame(const std::string& env, const std::string& binary, const std::string& args) {
        const auto err = dir_ / "stderr";
        const std::string cmd = "env -u SAFEHANDS_ASSETS " + env + "DISPLAY=" + xvfb_->display() + " " +
                                binary + " " + args + " >/dev/null 2>" + err.string();
        const int raw = test::Shell(cmd);
        Run r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(err);
        for (std::string line; std::getline(in, line);) r.err.push_back(line);
        return r;
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        return all;
    }
    // Pixels whose colour is far apart in the two shots, within x0..x1, y0..y1.
    static long Differ(const Shot& a, const Shot& b, int x0, int y0, int x1, int y1) {
        long differ = 0;
        for (int y = y0; y < std::min({y1, a.h, b.h}); ++y) {
            for (int x = x0; x < std::min({x1, a.w, b.w}); ++x) {
                const unsigned char *p = a.At(x, y), *q = b.At(x, y);
                differ += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 90 ? 1 : 0;
            }
        }
        return differ;
    }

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

TEST_F(GameWindowTest, AStartSaysOnlyTheGamesOwnLinesAndKoreanWithoutItsFontFallsBackToEnglish) {
    const std::string data = " --data-dir " + (dir_ / "data").string();
    const std::string play = " play --size 1280x720 --quit-after 7 --screenshot ";
    // The sound driver left to SDL: without a sound card ALSA complains about every device it tries.
    const Run english = RunGame("-u SDL_AUDIODRIVER ", SAFEHANDS_BINARY,
                                data + " --lang en" + play + (dir_ / "en.png").string());
    ASSERT_EQ(english.status, 0) << Joined(english.err);
    for (const std::string& line : english.err) {
        EXPECT_EQ(line, "safehands: no sound device; playing without sound") << Joined(english.err);
    }

    const Run korean =
        RunGame("SDL_AUDIODRIVER=dummy SAFEHANDS_CJK_FONT=" + (dir_ / "no-such-font.ttc").string() + " ",
                SAFEHANDS_BINARY, data + ".ko --lang ko" + play + (dir_ / "ko.png").string());
    ASSERT_EQ(korean.status, 0) << Joined(korean.err);
    ASSERT_EQ(korean.err.size(), 1u) << Joined(korean.err);
    EXPECT_NE(korean.err[0].find("fonts-wqy-microhei"), std::string::npos) << korean.err[0];
    Shot en, ko;
    ASSERT_TRUE(en.Load(dir_ / "en.png"));
    ASSERT_TRUE(ko.Load(dir_ / "ko.png"));
    // The English menu, not boxes: the mode and store buttons read the same (a few hundred pixels
    // of their shine may differ on a busy machine), where Korean text differs in about 9000.
    EXPECT_LT(Differ(en, ko, 450, 250, 830, 550), 1500);
}

TEST_F(GameWindowTest, WithoutItsDataTheGameSaysSoOnScreenAndOnStderrAndExitsOne) {
    // The two binaries alone, with no data folder where they would look for one.
    const auto bin = dir_ / "games";
    std::filesystem::create_directories(bin);
    const std::filesystem::path self = SAFEHANDS_BINARY;
    for (const char* name : {"safehands", "safehands-play"}) {
        std::filesystem::copy_file(self.parent_path() / name, bin / name);
    }
    const auto shot = dir_ / "missing.png";
    const Run r = RunGame(
        "SDL_AUDIODRIVER=dummy ", (bin / "safehands").string(),
        "--data-dir " + (dir_ / "data").string() + " play --quit-after 2 --screenshot " + shot.string());
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.err.size(), 1u) << Joined(r.err);
    EXPECT_NE(r.err[0].find("data is missing"), std::string::npos) << r.err[0];
    Shot s;
    ASSERT_TRUE(s.Load(shot));
    long notice = 0;  // the notice's yellow letters
    for (size_t i = 0; i + 2 < s.rgb.size(); i += 3) {
        notice += s.rgb[i] > 200 && s.rgb[i + 1] > 170 && s.rgb[i + 1] < 240 && s.rgb[i + 2] < 120 ? 1 : 0;
    }
    EXPECT_GT(notice, 300);
    EXPECT_EQ(RunGame("", (bin / "safehands").string(), "simulate --seconds 1").status, 1);
}

TEST_F(GameWindowTest, AMissingOpenGlDriverIsNotTakenForAMissingDisplay) {
    // As on a system without libGL: the display is there, OpenGL cannot be loaded.
    const Run r =
        RunGame("SDL_AUDIODRIVER=dummy SDL_OPENGL_LIBRARY=/nonexistent/libGL.so.1 ", SAFEHANDS_BINARY,
                "--data-dir " + (dir_ / "data").string() + " play --quit-after 1");
    EXPECT_EQ(r.status, 1);
    const std::string err = Joined(r.err);
    EXPECT_NE(err.find("the display is there"), std::string::npos) << err;
    EXPECT_NE(err.find("libgl1"), std::string::npos) << err;
    EXPECT_EQ(err.find("simulate"), std::string::npos) << err;
}

TEST(GameWindowNoDisplay, ExitsWithAClearMessage) {
    auto dir = test::MakeTempDir("nodisplay");
    // Without XDG_RUNTIME_DIR the display libraries complain on stderr: into the log with them.
    std::string cmd = std::string("env -u XDG_RUNTIME_DIR DISPLAY=:9999 SDL_AUDIODRIVER=dummy ") +
                      SAFEHANDS_BINARY + " --data-dir " + dir.string() + " play 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    int raw = pclose(p);
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    EXPECT_NE(out.find("safehands simulate"), std::string::npos) << out;
    EXPECT_EQ(out.rfind("safehands: cannot open a window", 0), 0u) << out;  // nothing before the game's own
    EXPECT_EQ(out.find("XDG_RUNTIME_DIR"), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sh

// A whole session in the real window, clicked through with the real pointer and keys, from the logo
// to the quit dialog; the saved values are read back with the sqlite3 command afterwards.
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

class FlowWindowTest : public ::testing::Test, protected test::GameSession {
  protected:
    void SetUp() override {
        if (!OpenSession(kW, kH, "flow"))
            GTEST_SKIP() << "Xvfb cannot start here, so no real-window test: " << why_;
    }
    void TearDown() override { CloseSession(); }

    // A click where a UI element of the 720-unit-high UI stands.
    void ClickUI(float ux, float uy) {
        ClickPixel(static_cast<int>(kW / 2 + ux), static_cast<int>(kH / 2 - uy));
    }
    void Key(const char* key) { Xdo("key --window " + window_ + " " + key); }
    Dump Shot(const char* name) { return DumpWindow<Dump>(name); }
};

TEST_F(FlowWindowTest, FromTheLogoToQuittingWithThePointerAndKeys) {
    Launch();
    ASSERT_TRUE(WaitFor("Load game scene!", 1, 20s)) << Log();
    ASSERT_TRUE(WaitFor("Enter Game StateNotStart")) << Log();
    std::this_thread::sleep_for(1500ms);  // the main menu flies in
    Dump english = Shot("menu-en.xwd");

    ClickUI(0, 70);  // Arcade
    ASSERT_TRUE(WaitFor("Enter Game StatePlayAnimation")) << Log();
    ASSERT_TRUE(WaitFor("Enter Game StatePlaying", 2, 10s)) << Log();  // after Ready and Go
    // Play with the pointer for a moment, then pause and resume.
    Xdo("mousemove --window " + window_ + " 640 400 mousedown 1 mousemove --window " + window_ +
        " 500 350 mouseup 1");
    std::this_thread::sleep_for(800ms);
    ClickUI(-578, 298);  // pause, in the top left corner
    ASSERT_TRUE(WaitFor("Enter Game StatePause")) << Log();
    std::this_thread::sleep_for(900ms);
    ClickUI(0, 90);  // resume
    ASSERT_TRUE(WaitFor("Enter Game StatePlaying", 3)) << Log();

    // Keep the gloves in a top corner and let the lives go.
    Xdo("mousemove --window " + window_ + " 40 40 mousedown 1");
    ASSERT_TRUE(WaitFor("Enter Game StateOver", 1, 120s)) << Log();
    Xdo("mousemove --window " + window_ + " 40 40 mouseup 1");
    // The double-reward offer counts down into the game-over menu.
    std::this_thread::sleep_for(4500ms);
    const int notStarts = Count("Enter Game StateNotStart");
    ClickUI(-150, -130);  // restart
    ASSERT_TRUE(WaitFor("Enter Game StateNotStart", notStarts + 1)) << Log();
    ASSERT_TRUE(WaitFor("Enter Game StatePlaying", 4)) << Log();
    std::this_thread::sleep_for(1000ms);  // the playing menu flies in
    ClickUI(-578, 298);                   // pause
    ASSERT_TRUE(WaitFor("Enter Game StatePause", 2)) << Log();
    std::this_thread::sleep_for(900ms);
    ClickUI(0, -130);  // main menu
    ASSERT_TRUE(WaitFor("Enter Game StateNotStart", notStarts + 2)) << Log();
    std::this_thread::sleep_for(1500ms);

    ClickUI(500, -250);  // settings
    std::this_thread::sleep_for(600ms);
    ClickUI(0, -185);  // 한국어
    ASSERT_TRUE(WaitFor("Language = Korean")) << Log();
    std::this_thread::sleep_for(600ms);
    Dump korean = Shot("menu-ko.xwd");
    ASSERT_EQ(english.rgb.size(), korean.rgb.size());
    long differ = 0;
    for (size_t i = 0; i < english.rgb.size(); i += 3) {
        int d = std::abs(english.rgb[i] - korean.rgb[i]) + std::abs(english.rgb[i + 1] - korean.rgb[i + 1]) +
                std::abs(english.rgb[i + 2] - korean.rgb[i + 2]);
        differ += d > 90 ? 1 : 0;
    }
    EXPECT_GT(differ, 2000) << "the menu looks the same in Korean";

    Key("Escape");  // the quit dialog
    std::this_thread::sleep_for(700ms);
    ClickUI(-130, -60);  // yes
    int status = -1;
    for (int i = 0; i < 100 && status == -1; ++i) {
        int raw = 0;
        if (waitpid(pid_, &raw, WNOHANG) == pid_)
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
        else
            std::this_thread::sleep_for(100ms);
    }
    if (status != -1) pid_ = -1;
    EXPECT_EQ(status, 0) << Log();

    EXPECT_EQ(Saved("Language"), "2");
    EXPECT_EQ(Saved("SoundOn"), "1");
    EXPECT_EQ(Saved("HideAdmob"), "0");
    EXPECT_EQ(Saved("ShowFirstAD"), "0");
    EXPECT_EQ(Saved("MaxLives"), "");  // never bought
}

}  // namespace
}  // namespace sh

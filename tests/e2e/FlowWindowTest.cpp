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
#include "e2e/window/Session.h"
#include "e2e/window/Xvfb.h"
#include "e2e/window/XwdDump.h"

namespace sh {
namespace {

using namespace std::chrono_literals;
constexpr int kW = 1280, kH = 720;  // one UI unit is one pixel at this height

using test::Capture;

class FlowWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!xvfb_.Start(kW, kH, why_))
            GTEST_SKIP() << "Xvfb cannot start here, so no real-window test: " << why_;
        dir_ = test::MakeTempDir("flow");
        env_ = "DISPLAY=" + xvfb_.display() + " ";
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove_all(dir_);
    }

    void Launch() {
        pid_ = fork();
        if (pid_ == 0) {
            setenv("DISPLAY", xvfb_.display().c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // A network with no adverts to give, so none covers the controls this session clicks.
            const std::string settings = (dir_ / "deployment.json").string();
            std::ofstream(settings) << R"({"ads": {"standIn": {"fillRate": 0}}})";
            setenv("SAFEHANDS_DEPLOYMENT", settings.c_str(), 1);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execl(SAFEHANDS_BINARY, SAFEHANDS_BINARY, "--data-dir", dir_.c_str(), "--lang", "en", "play",
                  "--size", "1280x720", static_cast<char*>(nullptr));
            _exit(127);
        }
        window_ = Capture(env_ + "xdotool search --sync --onlyvisible --name 'Safe Hands' | head -n1");
        ASSERT_FALSE(window_.empty());
    }
    std::filesystem::path LogFile() const { return dir_ / "safehands.log"; }
    std::string Log() const { return test::ReadLog(LogFile()); }
    int Count(const std::string& line) const { return test::CountInLog(LogFile(), line); }
    bool WaitFor(const std::string& line, int times = 1, std::chrono::seconds limit = 30s) {
        return test::WaitForLog(LogFile(), line, times, limit);
    }
    void Xdo(const std::string& args) {
        (void)std::system((env_ + "xdotool " + args + " >/dev/null 2>&1").c_str());
    }
    // A click where a UI element of the 720-unit-high UI stands.
    void ClickUI(float ux, float uy) {
        Xdo("mousemove --window " + window_ + " " + std::to_string(static_cast<int>(kW / 2 + ux)) + " " +
            std::to_string(static_cast<int>(kH / 2 - uy)) + " mousedown 1 sleep 0.15 mouseup 1");
    }
    void Key(const char* key) { Xdo("key --window " + window_ + " " + key); }
    Dump Shot(const char* name) {
        std::string file = (dir_ / name).string();
        (void)std::system((env_ + "xwd -silent -id " + window_ + " -out " + file).c_str());
        Dump d;
        EXPECT_TRUE(d.Load(file)) << "no window dump";
        return d;
    }
    std::string Saved(const std::string& key) {
        return Capture("sqlite3 " + (dir_ / "prefs.db").string() + " \"SELECT value FROM prefs WHERE key='" +
                       key + "'\" 2>/dev/null");
    }

    test::Xvfb xvfb_;
    std::string why_, env_, window_;
    std::filesystem::path dir_;
    pid_t pid_ = -1;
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

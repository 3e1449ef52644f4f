// The house advert the game ships, in the real window: the open button shows, a click opens the
// panel, a click on the picture pays and hands the link to the system's opener (a stub xdg-open
// that writes it down), and after a restart the claimed advert stays hidden.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Shell.h"
#include "TestApp.h"
#include "e2e/window/Session.h"
#include "e2e/window/Xvfb.h"
#include "e2e/window/XwdDump.h"

namespace sh {
namespace {

using namespace std::chrono_literals;
constexpr int kW = 1280, kH = 720;  // one UI unit is one pixel at this height

using test::Capture;

// Each test runs the real game as a child process and judges it from outside: by its log, by the
// SQLite files in its data folder, by pixels dumped from its window and by what the stub opener
// wrote. Launch and Stop may be repeated within one test; the data folder outlives both, so a
// second Launch starts from the save the first one left.
class HouseAdsWindowTest : public ::testing::Test {
  protected:
    // The display has to be up first, since env_ carries its name into the xdotool and xwd
    // commands. When it cannot start, the skip leaves pid_ at -1, so TearDown has no process to
    // stop.
    void SetUp() override {
        if (!xvfb_.Start(kW, kH, why_))
            GTEST_SKIP() << "Xvfb cannot start here, so no real-window test: " << why_;
        xvfb_.HoldOpen();  // this test stops its game and starts it again on the same server
        dir_ = test::MakeTempDir("houseads-window");
        env_ = "DISPLAY=" + xvfb_.display() + " ";
        bin_ = dir_ / "bin";
        std::filesystem::create_directories(bin_);
        const auto opener = bin_ / "xdg-open";
        // The stub appends, so every call would add a line of its own to opened.txt. A file made
        // by ofstream has no execute bit, hence the chmod after it.
        std::ofstream(opener) << "#!/bin/sh\necho \"$@\" >> '" << (dir_ / "opened.txt").string() << "'\n";
        chmod(opener.c_str(), 0755);
    }
    void TearDown() override {
        Stop();
        std::filesystem::remove_all(dir_);
    }
    // SIGKILL gives the game no chance to save on its way out, so whatever a restart finds was
    // written while it ran. waitpid returns once the process is gone, which keeps two games from
    // sharing the data folder.
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    void Launch() {
        // The stub's folder comes first on PATH, ahead of a real xdg-open.
        const std::string path =
            bin_.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
        const std::string data = (dir_ / "data").string();
        pid_ = fork();
        // These settings change only the child's environment. _exit is reached only if execl
        // fails, and it ends the copied test process without running its cleanup.
        if (pid_ == 0) {
            setenv("DISPLAY", xvfb_.display().c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("PATH", path.c_str(), 1);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execl(SAFEHANDS_BINARY, SAFEHANDS_BINARY, "--data-dir", data.c_str(), "--lang", "en", "play",
                  "--size", "1280x720", static_cast<char*>(nullptr));
            _exit(127);
        }
        // --sync blocks until a visible window has the title. Clicks and dumps are aimed at this
        // id, so it is looked up anew at each launch.
        window_ = Capture(env_ + "xdotool search --sync --onlyvisible --name 'Safe Hands' | head -n1");
        ASSERT_FALSE(window_.empty());
    }
    std::filesystem::path LogFile() const { return dir_ / "data" / "safehands.log"; }
    std::string Log() const { return test::ReadLog(LogFile()); }
    int Count(const std::string& line) const { return test::CountInLog(LogFile(), line); }
    bool WaitFor(const std::string& line, int times = 1, std::chrono::seconds limit = 30s) {
        return test::WaitForLog(LogFile(), line, times, limit);
    }
    // A non-zero size is required because the shell creates opened.txt for the redirection before
    // echo has written to it.
    bool WaitForFile(const std::filesystem::path& file, std::chrono::seconds limit = 10s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (std::filesystem::exists(file) && std::filesystem::file_size(file) > 0) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    // UI points count from the centre with y upwards, window pixels from the top left with y
    // downwards: (400, 200) becomes (640 + 400, 360 - 200) = (1040, 160).
    void ClickUI(float ux, float uy) {
        test::Shell((env_ + "xdotool mousemove --window " + window_ + " " +
                     std::to_string(static_cast<int>(kW / 2 + ux)) + " " +
                     std::to_string(static_cast<int>(kH / 2 - uy)) +
                     " mousedown 1 sleep 0.15 mouseup 1 >/dev/null 2>&1"));
    }
    // The colour under a UI point, from a dump of the window.
    std::array<int, 3> ColourAt(float ux, float uy, const char* name) {
        const std::string file = (dir_ / name).string();
        test::Shell(env_ + "xwd -silent -id " + window_ + " -out " + file);
        Dump d;
        if (!d.Load(file)) return {-1, -1, -1};
        const int x = static_cast<int>(kW / 2 + ux), y = static_cast<int>(kH / 2 - uy);
        // Three times -1 stands for "no colour", both for a failed dump and for a point outside
        // it; IsGiftPink does not match it.
        if (x < 0 || y < 0 || x >= d.w || y >= d.h) return {-1, -1, -1};
        const unsigned char* p = &d.rgb[(static_cast<size_t>(y) * d.w + x) * 3];
        return {p[0], p[1], p[2]};
    }
    // Each channel may be up to 39 away from (230, 77, 140), so green passes from 38 to 116.
    static bool IsGiftPink(const std::array<int, 3>& c) {
        return std::abs(c[0] - 230) < 40 && std::abs(c[1] - 77) < 40 && std::abs(c[2] - 140) < 40;
    }
    // The query sits inside double quotes for the shell, so its SQL strings need single quotes.
    // With errors discarded, a missing table or row reads as an empty string.
    std::string Sql(const std::string& db, const std::string& query) {
        return Capture("sqlite3 " + (dir_ / "data" / db).string() + " \"" + query + "\" 2>/dev/null");
    }

    test::Xvfb xvfb_;
    std::string why_, env_, window_;
    std::filesystem::path dir_, bin_;
    // -1 means no child. It must not reach kill, where -1 addresses every process the user may
    // signal.
    pid_t pid_ = -1;
};

TEST_F(HouseAdsWindowTest, TheShippedAdvertPaysOnceAndStaysHiddenAfterARestart) {
    // Where the open button and the panel's picture stand (UI units from the centre).
    constexpr float kButtonX = 400, kButtonY = 200;  // its left side, clear of the captions
    constexpr float kPictureX = 0, kPictureY = 20;

    Launch();
    ASSERT_TRUE(WaitFor("KVAD AD downloaded and is ready to be shown.")) << Log();
    ASSERT_TRUE(WaitFor("Enter Game StateNotStart")) << Log();
    std::this_thread::sleep_for(1500ms);  // the main menu flies in
    ASSERT_TRUE(IsGiftPink(ColourAt(kButtonX, kButtonY, "ready.xwd"))) << "no open button";

    ClickUI(kButtonX, kButtonY);
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(Sql("analytics.db", "SELECT count(*) FROM events WHERE event_id='KVAD:ShowAD'"), "1");
    EXPECT_FALSE(IsGiftPink(ColourAt(kButtonX, kButtonY, "panel.xwd")))
        << "the panel does not cover the menu";

    const std::string before = Sql("prefs.db", "SELECT value FROM prefs WHERE key='Coins'");
    // A save with no Coins row yet gives an empty string, on which stoi would throw.
    const int coinsBefore = before.empty() ? 0 : std::stoi(before);
    ClickUI(kPictureX, kPictureY);
    ASSERT_TRUE(WaitFor("Handle Resource granting to player here. Amt: 50")) << Log();
    EXPECT_EQ(Sql("prefs.db", "SELECT value FROM prefs WHERE key='Coins'"), std::to_string(coinsBefore + 50));
    EXPECT_EQ(Sql("prefs.db", "SELECT value FROM prefs WHERE key='kvad_hyperlink_history'"),
              "https://www.example.com/tovanix");
    // The opener is a separate process and may write after the game has logged the reward, so its
    // file is waited for.
    ASSERT_TRUE(WaitForFile(dir_ / "opened.txt")) << "the link never reached xdg-open";
    std::ifstream opened(dir_ / "opened.txt");
    std::string line;
    std::getline(opened, line);
    EXPECT_EQ(line, "https://www.example.com/tovanix");
    std::this_thread::sleep_for(900ms);  // the main menu comes back
    EXPECT_FALSE(IsGiftPink(ColourAt(kButtonX, kButtonY, "claimed.xwd"))) << "the open button is still there";

    Stop();
    Launch();
    ASSERT_TRUE(WaitFor("Player already clicked on this ad for reward before, disabling kvad.")) << Log();
    // The count runs over the whole log, where the first start already left one such line; the
    // second belongs to the restart.
    ASSERT_TRUE(WaitFor("Enter Game StateNotStart", 2)) << Log();
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(IsGiftPink(ColourAt(kButtonX, kButtonY, "restart.xwd")))
        << "the claimed advert is offered again";
    // Still one line after two starts: the restart did not announce the advert as ready again.
    EXPECT_EQ(Count("KVAD AD downloaded and is ready to be shown."), 1);
    EXPECT_EQ(Sql("prefs.db", "SELECT value FROM prefs WHERE key='Coins'"), std::to_string(coinsBefore + 50));
}

}  // namespace
}  // namespace sh

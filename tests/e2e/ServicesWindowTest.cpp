// The rating dialog, the reminders and sharing in the real executable, in a real window on a private
// X server, with the desktop's programs (xdg-open, the session's timers) replaced by recorders on PATH.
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

#include "Shell.h"
#include "TestApp.h"
#include "e2e/window/Xvfb.h"
#include "platform/engine/Application.h"

namespace sh {
namespace {

using namespace std::chrono_literals;
constexpr int kW = 1280, kH = 720;  // one UI unit is one pixel at this height

// Gives the command's standard output with its line ends kept, or an empty string if it could not
// be run.
std::string Capture(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}

// A file that does not exist yet reads as empty, so the waiting loops can poll before the game or
// a recorder has created it.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A test plays several starts of the game on one data folder: Start, wait for log lines, click or
// dump the window, then WaitForExit before the next Start. Log and WaitFor see only the current
// start, while desktop.log gathers the recorders' calls from all of them.
class ServicesWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!xvfb_.Start(kW, kH, why_))
            GTEST_SKIP() << "Xvfb cannot start here, so no real-window test: " << why_;
        dir_ = test::MakeTempDir("services-window");
        bin_ = dir_ / "bin";
        std::filesystem::create_directories(bin_);
        std::filesystem::create_directories(dir_ / "runtime");
        // An empty file takes the place where a session's bus socket usually lies, with nothing
        // listening behind it.
        std::ofstream(dir_ / "runtime" / "bus") << "";
        for (const char* name : {"xdg-open", "systemd-run", "systemctl", "notify-send"}) {
            std::ofstream(bin_ / name) << "#!/bin/sh\nprintf '%s\\n' \"$(basename \"$0\") $*\" >> \"" +
                                              (dir_ / "desktop.log").string() + "\"\n";
            std::filesystem::permissions(bin_ / name, std::filesystem::perms::owner_all);
        }
        const char* path = std::getenv("PATH");
        // These are assignments put before a shell command, so they hold for that command alone
        // and leave the test's own environment as it was.
        env_ = "DISPLAY=" + xvfb_.display() +
               " SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=" + (dir_ / "runtime").string() +
               " PATH=" + bin_.string() + ":" + (path ? path : "/usr/bin:/bin") + " ";
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        // dir_ is still empty when SetUp skipped before making the folder.
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    // One start of the game that quits by itself after `seconds`.
    void Start(int seconds) {
        // Taken before the fork, so no line of the new start can fall before the mark. Log cuts
        // the file here, which relies on the log growing from start to start.
        logMark_ = Read(dir_ / "data" / "safehands.log").size();
        // exec replaces the shell with the game, so pid_ is the game itself: its exit status comes
        // back directly and SIGKILL hits it, not a shell around it.
        const std::string cmd = env_ + "exec " + SAFEHANDS_BINARY + " --data-dir " +
                                (dir_ / "data").string() + " --lang en play --size 1280x720 --quit-after " +
                                std::to_string(seconds) + " >/dev/null 2>&1";
        pid_ = fork();
        if (pid_ == 0) {
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // The id is put in the middle of later shell commands, where a trailing newline would cut
        // them in two.
        window_ = Capture(env_ + "xdotool search --sync --onlyvisible --name 'Safe Hands' | head -n1");
        while (!window_.empty() && window_.back() == '\n') window_.pop_back();
        ASSERT_FALSE(window_.empty());
    }
    // Polls for up to 600 × 50 ms = 30 s. Death by a signal gives 128. On a timeout it gives -1
    // and keeps pid_, so TearDown still kills the game; after a normal end pid_ is cleared, as the
    // system may reuse the number.
    int WaitForExit() {
        int raw = 0;
        for (int i = 0; i < 600; ++i) {
            if (waitpid(pid_, &raw, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
            }
            std::this_thread::sleep_for(50ms);
        }
        return -1;
    }
    // This start's part of the game's log.
    std::string Log() const { return Read(dir_ / "data" / "safehands.log").substr(logMark_); }
    bool WaitFor(const std::string& line, std::chrono::seconds limit = 30s) const {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (Log().find(line) != std::string::npos) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    // Waits up to 10 s and searches the calls of every start in this test, not just the latest.
    bool WaitForDesktop(const std::string& text) const {
        for (int i = 0; i < 200; ++i) {
            if (Read(dir_ / "desktop.log").find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    void ClickUI(float ux, float uy) {
        test::Shell((env_ + "xdotool mousemove --window " + window_ + " " +
                     std::to_string(static_cast<int>(kW / 2 + ux)) + " " +
                     std::to_string(static_cast<int>(kH / 2 - uy)) + " mousedown 1 sleep 0.15 mouseup 1"));
    }
    // The window's pixels (xwd), without its header.
    std::vector<unsigned char> Shot(const std::string& name) {
        const std::string file = (dir_ / name).string();
        test::Shell(env_ + "xwd -silent -id " + window_ + " -out " + file);
        const std::string all = Read(file);
        // The header's length varies, so the pixels are taken from the end: 1280 × 720 × 4 =
        // 3,686,400 bytes. This holds for a window of exactly that size with four bytes a pixel.
        const size_t pixels = static_cast<size_t>(kW) * kH * 4;
        EXPECT_GE(all.size(), pixels) << "no window dump";
        if (all.size() < pixels) return {};
        return std::vector<unsigned char>(all.end() - static_cast<std::ptrdiff_t>(pixels), all.end());
    }
    // Counts pixels whose three colour bytes differ by more than 60 in sum: 20 + 20 + 20 does not
    // count, 21 + 20 + 20 does. The fourth byte is ignored.
    static long Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        long n = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
            const int d =
                std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
            n += d > 60;
        }
        return n;
    }

    test::Xvfb xvfb_;
    std::string why_, env_, window_;
    std::filesystem::path dir_, bin_;
    size_t logMark_ = 0;
    pid_t pid_ = -1;
};

TEST_F(ServicesWindowTest, TheThirdStartAsksForARatingAndFiveStarsOpenTheStore) {
    Start(6);
    ASSERT_TRUE(WaitFor("Rating::PlaySessionCount: 1")) << Log();
    ASSERT_EQ(WaitForExit(), 0);

    Start(10);
    ASSERT_TRUE(WaitFor("Rating::PlaySessionCount: 2")) << Log();
    std::this_thread::sleep_for(2000ms);  // the main menu flies in
    // The menu without a dialog, the picture the later starts are compared with.
    const auto second = Shot("second.xwd");
    ASSERT_EQ(WaitForExit(), 0);
    // Two starts leave the three reminders of the second, each handed to the session's timers.
    const std::string listed =
        Capture(env_ + SAFEHANDS_BINARY + " --data-dir " + (dir_ / "data").string() + " notifications");
    int lines = 0;
    // An id counts only at the start of a line, and its two spaces keep "1" from matching "10".
    for (const char* id : {"1  ", "2  ", "3  "}) {
        lines += (listed.rfind(id, 0) == 0 || listed.find(std::string("\n") + id) != std::string::npos);
    }
    EXPECT_EQ(lines, 3) << listed;
    EXPECT_NE(listed.find("(in 6d 23h 59m)"), std::string::npos) << listed;
    EXPECT_NE(listed.find("[timer safehands-reminder-"), std::string::npos) << listed;

    Start(16);
    ASSERT_TRUE(WaitFor("Rating::PlaySessionCount: 3")) << Log();
    std::this_thread::sleep_for(2000ms);
    const auto third = Shot("third.xwd");
    // 100,000 is about 11 % of the window's 921,600 pixels.
    EXPECT_GT(Differing(second, third), 100000) << "the third start looks like the second";
    // Had this first click submitted, its log line would be there by the check below, before the
    // real submit.
    ClickUI(0, -60);   // submit, not pressable without a star
    ClickUI(136, 30);  // the fifth star
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Log().find("Url is opened"), std::string::npos);
    ClickUI(0, -60);  // submit
    ASSERT_TRUE(WaitFor("Url is opened", 5s)) << Log();
    EXPECT_TRUE(WaitForDesktop(std::string("xdg-open appstream://") + Application::kAppId +
                               "?referrer=utm_source%3DratingPanel"))
        << Read(dir_ / "desktop.log");
    // Closes a second later (given a few more on a loaded machine).
    const long withDialog = Differing(second, third);
    // The menu never has to match exactly: the dialog counts as gone once under a quarter of the
    // difference is left. With 200,000 pixels at first, that is below 50,000, tried up to 20
    // times, 250 ms apart.
    long closed = withDialog;
    for (int i = 0; i < 20 && closed >= withDialog / 4; ++i) {
        std::this_thread::sleep_for(250ms);
        closed = Differing(second, Shot("closed.xwd"));
    }
    EXPECT_LT(closed, withDialog / 4) << "the dialog is still up";
    ASSERT_EQ(WaitForExit(), 0);

    Start(10);
    ASSERT_TRUE(WaitFor("Rating is done. No need to ask for rating again.")) << Log();
    std::this_thread::sleep_for(2000ms);
    const auto fourth = Shot("fourth.xwd");
    EXPECT_LT(Differing(second, fourth), Differing(second, third) / 4) << "a dialog on the fourth start";
    // Sharing in a window puts the invitation on the clipboard.
    ClickUI(0, -262);  // the main menu's way to the services
    std::this_thread::sleep_for(600ms);
    ClickUI(0, 240);  // share
    EXPECT_TRUE(WaitFor("Share copied to the clipboard: Safe Hands", 5s)) << Log();
    ASSERT_EQ(WaitForExit(), 0);
    // Checked after the exit, so the start's whole log is covered; the third start's line lies
    // before the mark.
    EXPECT_EQ(Log().find("Url is opened"), std::string::npos);
}

}  // namespace
}  // namespace sh

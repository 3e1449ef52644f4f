// The private X server of the window tests: one that a test holds open keeps serving a client
// that connects while the previous one is leaving (an X server resets when its last client goes,
// and drops whoever connects meanwhile: "Can't open display" on a busy machine).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/window/Xvfb.h"

namespace sh {
namespace {

using namespace std::chrono_literals;

pid_t Spawn(const std::string& display, const char* command, const char* argument) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        execlp("xdotool", "xdotool", command, argument, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

int ExitStatus(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(XvfbTest, AHeldServerServesAClientThatConnectsWhileTheLastOneLeaves) {
    test::Xvfb xvfb;
    std::string why;
    if (!xvfb.Start(320, 240, why)) GTEST_SKIP() << why;
    xvfb.HoldOpen();
    for (int round = 0; round < 3; ++round) {
        const pid_t game = Spawn(xvfb.display(), "sleep", "30");  // stands in for a test's game
        std::this_thread::sleep_for(300ms);
        // The server is slow to see the game go (as under ctest -j15) while the next client connects.
        kill(xvfb.pid(), SIGSTOP);
        kill(game, SIGKILL);
        ExitStatus(game);
        const pid_t next = Spawn(xvfb.display(), "getmouselocation", "--shell");
        std::this_thread::sleep_for(200ms);
        kill(xvfb.pid(), SIGCONT);
        EXPECT_EQ(ExitStatus(next), 0) << "round " << round;
    }
}

}  // namespace
}  // namespace sh

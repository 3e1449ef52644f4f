// Two games on one data folder would each save their own coins over the other's: the second one
// started while the first plays says so and stops, before it opens a window.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "TestApp.h"
#include "e2e/window/Xvfb.h"
#include "platform/prefs/DataFolderLock.h"

namespace sh {
namespace {

// Runs the real executable twice on one data folder under a private X server. A background thread
// plays the first game for eight seconds while the test polls DataFolderLock until the folder is
// taken; only then does it start the second game and read that one's exit status and error text.
// Joining the thread waits for the first game to end, after which its status and the released lock
// can be checked.
TEST(OneGameWindowTest, ASecondGameOnTheSameFolderStopsWhileTheFirstPlays) {
    test::Xvfb xvfb;
    std::string why;
    if (!xvfb.Start(640, 360, why)) GTEST_SKIP() << "Xvfb cannot start here, so no real-window test: " << why;
    const auto dir = test::MakeTempDir("onegame");
    const std::string run = "DISPLAY=" + xvfb.display() + " SDL_AUDIODRIVER=dummy " + SAFEHANDS_BINARY +
                            " --data-dir " + dir.string() + " play --size 640x360 ";

    int first = -1;
    std::thread game([&] {
        const int raw = std::system((run + "--autostart arcade --quit-after 8 >/dev/null 2>&1").c_str());
        first = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!DataFolderLock::InUse(dir) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(DataFolderLock::InUse(dir)) << "the first game never took its folder";

    std::string err;
    // The order of the redirections matters: stderr is pointed at the pipe first and stdout at
    // /dev/null after it, so only the error text arrives here.
    FILE* second = popen((run + "--quit-after 1 2>&1 >/dev/null").c_str(), "r");
    std::array<char, 512> buf{};
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), second)) > 0;) err.append(buf.data(), n);
    const int raw = pclose(second);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
    EXPECT_NE(err.find("a game is already running on " + dir.string()), std::string::npos) << err;

    // The thread writes `first`, so it may be read only after the join.
    game.join();
    EXPECT_EQ(first, 0);
    EXPECT_FALSE(DataFolderLock::InUse(dir)) << "the lock goes with the game";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sh

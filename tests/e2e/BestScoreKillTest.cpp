// The best score is on disk the moment a round ends: a game killed outright right after its Over
// state keeps it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "TestApp.h"
#include "feedback/Display.h"
#include "feedback/HudExtras.h"
#include "platform/engine/App.h"
#include "platform/prefs/PlayerPrefs.h"
#include "round/DataManager.h"
#include "round/GameManager.h"

namespace sh {
namespace {

// The child: a headless game on `dir` plays an arcade round with nobody in goal after a first save
// worth `bonus`, tells the parent its score as soon as the round is over and waits to be killed.
[[noreturn]] void PlayUntilOverAndWait(const std::filesystem::path& dir, int bonus, int toParent) {
    {
        App app(test::TestOptions(dir));
        SceneManager::LoadScene("Game");
        app.RunFrames(2);
        DataManager::mode = GameMode::Arcade;
        GameManager::EnterGameState(GameState::Playing);
        Display::ShowReady(-240);
        app.RunSeconds(1.0);
        DataManager::AddScore(bonus);  // what a catch adds
        for (int i = 0; i < 60 * 300 && GameManager::currentState != GameState::Over; ++i) app.RunFrames(1);
        const int score = GameManager::currentState == GameState::Over ? DataManager::score : -1;
        (void)!write(toParent, &score, sizeof score);
        for (;;) app.RunFrames(1);  // still running when the kill comes
    }
}

TEST(BestScoreKillTest, SurvivesAKillRightAfterTheRoundEnds) {
    const auto dir = test::MakeTempDir("bestkill");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        PlayUntilOverAndWait(dir, 120, fds[1]);
    }
    close(fds[1]);
    int score = -2;
    const ssize_t got = read(fds[0], &score, sizeof score);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof score)) << "the child died before the round ended";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_GE(score, 120);

    // A new start on the same data folder reads it back.
    {
        App app(test::TestOptions(dir));
        EXPECT_EQ(PlayerPrefs::GetInt("BestScoreArcade", -1), score);
        EXPECT_EQ(BestScore::Best(GameMode::Arcade), score);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sh

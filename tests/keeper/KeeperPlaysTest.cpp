#include <limits>

#include "TestApp.h"
#include "ball/Soccer.h"
#include "feedback/Display.h"
#include "platform/engine/Debug.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "round/DataManager.h"
#include "round/GameManager.h"

namespace sh::test {
namespace {

// The whole Game scene with a player who keeps a finger on the ball flying at the goal.
class KeeperPlaysTest : public AppTest {
  protected:
    // The moving ball nearest the goal line, seen where it will cross it (its x and y at z = 0).
    static bool FingerOnBall() {
        const GameObject* best = nullptr;
        float nearest = std::numeric_limits<float>::max();
        for (GameObject* go : GameObject::FindGameObjectsWithTag("Soccer")) {
            const auto* ball = go->GetComponent<Soccer>();
            const float z = go->transform().position().z;
            if (!ball || ball->CurrentState() != BallState::Moving || z < 0.0f || z >= nearest) continue;
            nearest = z;
            best = go;
        }
        if (!best) return false;
        const Vector3 p = best->transform().position();
        const Vector3 screen = Camera::main()->WorldToScreenPoint(Vector3(p.x, p.y, 0.0f));
        Input::MoveMouse(screen.x, screen.y);
        Input::SetMouseButton(0, true);
        return true;
    }
};

TEST_F(KeeperPlaysTest, AFingerOnTheBallCatchesAndBlocksInTheRealScene) {
    SceneManager::LoadScene("Game");
    Frames(2);
    DataManager::mode = GameMode::Arcade;
    GameManager::EnterGameState(GameState::Playing);
    Display::ShowReady(-240);
    bool tracked = false;
    for (int i = 0; i < 60 * 40 && GameManager::currentState != GameState::Over; ++i) {
        tracked |= FingerOnBall();
        Frames(1);
    }
    ASSERT_TRUE(tracked) << "no ball was kicked";
    EXPECT_GT(Debug::Count("Catch a Goal"), 0);
    EXPECT_GT(DataManager::score, 0);
    EXPECT_GT(DataManager::collectedCoins, 0);
}

}  // namespace
}  // namespace sh::test

#pragma once
// A game scene cut down to the round: the game manager with its five state handlers and the player data.
#include "TestApp.h"
#include "platform/engine/World.h"
#include "round/DataManager.h"
#include "round/GameManager.h"
#include "round/StateHandlers.h"

namespace sh::test {

class RoundTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        BuildRound();
    }
    void BuildRound() {
        BuildRoundObjects(world());
        manager = GameObject::Find("GameManager")->GetComponent<GameManager>();
        playing = GameObject::Find("GameManager")->GetComponent<PlayingState>();
        app().Frame();  // Start: the game enters NotStart
    }
    // Also a scene's builder, for tests that reload the scene.
    static void BuildRoundObjects(World& w) {
        w.BeginBuild();
        GameObject& gm = w.CreateObject("GameManager");
        gm.AddComponent<GameManager>();
        gm.AddComponent<NotStartState>();
        gm.AddComponent<PlayingState>();
        gm.AddComponent<PauseState>();
        gm.AddComponent<OverState>();
        gm.AddComponent<PlayAnimationState>();
        w.CreateObject("DataManager").AddComponent<DataManager>();
        w.EndBuild();
    }
    GameManager* manager = nullptr;
    PlayingState* playing = nullptr;
};

}  // namespace sh::test

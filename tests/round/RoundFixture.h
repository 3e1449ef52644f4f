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
        World& w = world();
        w.BeginBuild();
        GameObject& gm = w.CreateObject("GameManager");
        manager = &gm.AddComponent<GameManager>();
        gm.AddComponent<NotStartState>();
        playing = &gm.AddComponent<PlayingState>();
        gm.AddComponent<PauseState>();
        gm.AddComponent<OverState>();
        gm.AddComponent<PlayAnimationState>();
        w.CreateObject("DataManager").AddComponent<DataManager>();
        w.EndBuild();
        app().Frame();  // Start: the game enters NotStart
    }
    GameManager* manager = nullptr;
    PlayingState* playing = nullptr;
};

}  // namespace sh::test

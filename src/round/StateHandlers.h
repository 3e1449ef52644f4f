#pragma once
// One small component per game state; each performs the entry actions of its own state.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "round/GameTypes.h"

namespace sh {

// Subscribes to the state broadcast while enabled.
class StateHandler : public Component {
  public:
    void OnEnable() override;
    void OnDisable() override;

  protected:
    virtual void OnEnterState(GameState state) = 0;
};

class NotStartState : public StateHandler {
  public:
    static inline bool isFirstTime = true;

  protected:
    void OnEnterState(GameState state) override;
};

class PlayingState : public StateHandler {
  public:
    Handle<Component> mySoccerManagerArcade;
    Handle<Component> mySoccerManagerEndless;
    Handle<GameObject> lifeLabel;
    Handle<GameObject> levelBar;

    void DisableLevelBar();
    void DisableLifeLabel();

  protected:
    void OnEnterState(GameState state) override;
};

class PauseState : public StateHandler {
  protected:
    void OnEnterState(GameState state) override;
};

class OverState : public StateHandler {
  protected:
    void OnEnterState(GameState state) override;
};

class PlayAnimationState : public StateHandler {
  protected:
    void OnEnterState(GameState state) override;
};

}  // namespace sh

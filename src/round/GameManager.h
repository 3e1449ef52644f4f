#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "round/GameTypes.h"

namespace sh {

// The one global game state, its broadcast, and the play time of the current round.
class GameManager : public Component {
  public:
    using _EnterGameState = Event<GameState>;
    static inline _EnterGameState OnEnterState;
    static inline GameState currentState = GameState::NotStart;
    static inline float playingTime = 0.0f;

    float targetTimeForAnalytics = 60.0f;

    void Start() override;
    void Update() override;

    static void EnterGameState(GameState state);
    static void Reset();
    static void ClearAllLabelSprite();

    static void ResetStatics();

  private:
    void AddGameAnalytics();
};

}  // namespace sh

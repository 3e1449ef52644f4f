#pragma once
#include "platform/engine/Component.h"
#include "round/GameTypes.h"
#include "round/Selections.h"

namespace sh {

// The player's data for the whole game. Every change to a saved value is written at once.
// The component only resets the data when a scene that holds one is created.
class DataManager : public Component {
  public:
    static inline int lives = 0;
    static inline int score = 0;
    static inline int collectedCoins = 0;
    static inline int totalCoins = 0;
    static inline int maxLives = 0;
    static inline BallEffect effect = BallEffect::None;
    static inline BallModel model = BallModel::Soccer01;
    static inline Gloves gloves = Gloves::Blue;
    static inline Players player = Players::Player01;
    static inline GameMode mode = GameMode::Arcade;

    void Awake() override { Reset(); }

    static void Reset();
    static void AddLife();
    static void ReduceLife();
    static void AddScore(int count);
    static void AddCoin(int count);
    static void AddCoinAndEXP(int count);
    static void ReduceCoin(float count);
    static void AddTotalCoins(int count);
    static void IncreaseOneMaxLife();
    static void SetBallEffect(BallEffect e);
    static void SetBallModel(BallModel m);
    static void SetGloves(Gloves g);
    static void SetPlayers(Players p);

    static void ResetStatics();
};

// Consecutive catches since the last goal conceded.
class Combo {
  public:
    static inline int count = 0;
    static void Add();
    static void Reset() { count = 0; }
};

}  // namespace sh

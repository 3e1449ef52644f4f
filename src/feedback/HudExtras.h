#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "round/GameTypes.h"

namespace sh {

class UILabel;

// The best score of each mode, saved under "BestScoreArcade" and "BestScoreEndless". A score that
// passes the best is saved the moment it does, so a round cut short by a killed game keeps it.
class BestScore : public Component {
  public:
    static const char* Key(GameMode mode);
    static int Best(GameMode mode) {
        const int known = known_[mode == GameMode::Endless ? 1 : 0];
        return known >= 0 ? known : LoadBest(mode);
    }
    // The round under way (or the one just over) has passed the best it started with.
    static inline bool beatenThisRound = false;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void ResetStatics();

  private:
    static int LoadBest(GameMode mode);
    bool inRound_ = false;
    int best_ = 0;
    // What the store holds for each mode, read once per App: the menus ask every frame.
    static inline int known_[2] = {-1, -1};
};

// The first round teaches: a hint with a moving hand until the player first drags the gloves,
// then "FirstDragDone" is saved and the hint never shows again from that data folder.
class DragHint : public Component {
  public:
    static constexpr const char* kDoneKey = "FirstDragDone";
    Handle<GameObject> hint;  // the text and the hand
    Handle<GameObject> hand;  // moves from side to side

    void Update() override;

  private:
    float phase_ = 0.0f;
    bool done_ = false;
};

// "Combo x N" while a run of at least two catches lasts; hidden otherwise.
class ComboReadout : public Component {
  public:
    Handle<GameObject> readout;  // switched on and off
    Handle<UILabel> label;

    void Update() override;

  private:
    int shown_ = -1;
    int version_ = -1;
};

}  // namespace sh

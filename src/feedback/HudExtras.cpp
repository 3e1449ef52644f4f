/*
 * Three components that poll the round's static state each frame and keep the HUD and the saved
 * preferences in step with it. BestScore takes the stored best when a round begins and writes
 * through to the store and to known_ when the score passes it. DragHint and ComboReadout switch
 * their objects on and off, calling SetActive only on a change.
 */
#include "feedback/HudExtras.h"

#include <string>

#include <algorithm>
#include <cmath>

#include "keeper/TouchManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Localization.h"
#include "platform/ui/UILabel.h"
#include "round/DataManager.h"
#include "round/GameManager.h"

namespace sh {

const char* BestScore::Key(GameMode mode) {
    return mode == GameMode::Endless ? "BestScoreEndless" : "BestScoreArcade";
}

int BestScore::LoadBest(GameMode mode) {
    int& known = known_[mode == GameMode::Endless ? 1 : 0];
    // The result is never below 0, so it replaces the -1 that means "not read yet" and Best does
    // not come back here for this mode.
    known = std::max(0, PlayerPrefs::GetInt(Key(mode), 0));  // a damaged negative value counts as none
    return known;
}

// A restart passes through NotStart within one frame, so rounds are told apart by the broadcast.
void BestScore::OnEnable() {
    GameManager::OnEnterState.Add(this, [this](GameState s) {
        if (s == GameState::NotStart) inRound_ = false;
    });
}

void BestScore::OnDisable() {
    GameManager::OnEnterState.Remove(this);
}

void BestScore::Update() {
    if (GameManager::currentState == GameState::NotStart) {
        inRound_ = false;
        return;
    }
    if (!inRound_) {
        inRound_ = true;
        best_ = Best(DataManager::mode);
        beatenThisRound = false;
    }
    // Strictly greater: equalling the best neither saves nor sets beatenThisRound. Raising best_
    // means the next write waits for a still higher score.
    if (DataManager::score > best_) {
        best_ = DataManager::score;
        PlayerPrefs::SetInt(Key(DataManager::mode), best_);
        // Best answers from this cache, so it must change together with the store or the menus
        // would show the old value.
        known_[DataManager::mode == GameMode::Endless ? 1 : 0] = best_;
        beatenThisRound = true;
    }
}

void BestScore::ResetStatics() {
    beatenThisRound = false;
    known_[0] = known_[1] = -1;
}

SH_REGISTER_STATICS(&BestScore::ResetStatics);

void DragHint::Update() {
    GameObject* shown = hint.get();
    if (!shown) return;
    const GameState s = GameManager::currentState;
    const bool playing = s == GameState::Playing || s == GameState::PlayAnimation;
    // The store is asked only until the answer is yes; done_ then keeps it.
    if (!done_) done_ = PlayerPrefs::GetInt(kDoneKey, 0) == 1;
    // A finger down in play moves the gloves; the tap on the mode button is not one of them.
    if (!done_ && playing && TouchManager::touchCount > 0 && phase_ > 0.3f) {
        PlayerPrefs::SetInt(kDoneKey, 1);
        done_ = true;
    }
    const bool show = playing && !done_;
    if (shown->activeSelf() != show) shown->SetActive(show);
    if (!show) {
        // phase_ is also the time the hint has been up, so each new showing waits 0.3 s again
        // before a touch counts.
        phase_ = 0.0f;
        return;
    }
    phase_ += Time::unscaledDeltaTime;
    if (GameObject* h = hand.get()) {
        Vector3 p = h->transform().localPosition();
        // Swings 120 units to either side of x = 0, one full cycle in about 2.1 s (2π / 3).
        p.x = 120.0f * std::sin(phase_ * 3.0f);
        h->transform().SetLocalPosition(p);
    }
}

void ComboReadout::Update() {
    const bool show = Combo::count >= 2 && GameManager::currentState != GameState::NotStart;
    if (GameObject* r = readout.get(); r && r->activeSelf() != show) r->SetActive(show);
    // The text is rebuilt only when the count or the language version differs from what was last
    // written; both start at -1.
    if (!show || (shown_ == Combo::count && version_ == Localization::version())) return;
    shown_ = Combo::count;
    version_ = Localization::version();
    if (UILabel* l = label.get()) l->text = Localization::Get("Menu/Combo") + " x" + std::to_string(shown_);
}

}  // namespace sh

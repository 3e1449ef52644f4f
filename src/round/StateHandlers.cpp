/*
 * Runs the entry actions of a state when GameManager broadcasts it: time scale, adverts, resets
 * and which objects are enabled. StateHandler keeps a component subscribed while it is enabled,
 * and each subclass ignores states other than its own. Advert calls are skipped when
 * AD::Instance() gives null.
 */
#include "round/StateHandlers.h"

#include "ads/AD.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "round/DataManager.h"
#include "round/GameManager.h"

namespace sh {

void StateHandler::OnEnable() {
    // Keyed by this, so OnDisable can remove it; the lambda holds a raw pointer and must not
    // outlive the component.
    GameManager::OnEnterState.Add(this, [this](GameState s) { OnEnterState(s); });
}

void StateHandler::OnDisable() {
    GameManager::OnEnterState.Remove(this);
}

void NotStartState::OnEnterState(GameState state) {
    if (state != GameState::NotStart) return;
    // Undoes the near-zero scale that Pause sets, which would otherwise carry over into this
    // state.
    Time::timeScale = 1.0f;
    // The first NotStart after the statics are reset shows no full-screen advert; later ones ask
    // for it.
    if (isFirstTime) {
        isFirstTime = false;
    } else if (AD* ad = AD::Instance()) {
        ad->ShowFullScreenAD();
    }
    GameManager::Reset();
}

void PlayingState::OnEnterState(GameState state) {
    if (state != GameState::Playing) return;
    Time::timeScale = 1.0f;
    if (AD* ad = AD::Instance()) ad->HideADBanner();
    const bool arcade = DataManager::mode == GameMode::Arcade;
    // The mode switches one manager on and the other off; an empty handle is skipped.
    if (mySoccerManagerArcade) mySoccerManagerArcade->SetEnabled(arcade);
    if (mySoccerManagerEndless) mySoccerManagerEndless->SetEnabled(!arcade);
    // After the caller has shown the playing menu in this same frame, which shows both.
    if (arcade)
        Invoke("DisableLevelBar", 0.01f, [this] { DisableLevelBar(); });
    else
        Invoke("DisableLifeLabel", 0.01f, [this] { DisableLifeLabel(); });
    Debug::Log(ToString(DataManager::mode));
}

void PlayingState::DisableLevelBar() {
    if (levelBar) levelBar->SetActive(false);
}

void PlayingState::DisableLifeLabel() {
    if (lifeLabel) lifeLabel->SetActive(false);
}

void PauseState::OnEnterState(GameState state) {
    if (state != GameState::Pause) return;
    Time::timeScale = 1e-11f;  // not 0: the world is all but frozen
    if (AD* ad = AD::Instance()) {
        ad->ShowADBanner();
        ad->ShowFullScreenAD();
    }
    GameManager::ClearAllLabelSprite();
}

void OverState::OnEnterState(GameState state) {
    if (state != GameState::Over) return;
    if (AD* ad = AD::Instance()) {
        ad->ShowADBanner();
        ad->ShowFullScreenAD();
    }
    GameManager::ClearAllLabelSprite();
}

void PlayAnimationState::OnEnterState(GameState state) {
    if (state == GameState::PlayAnimation) Time::timeScale = 1.0f;
}

static void ResetStateStatics() {
    NotStartState::isFirstTime = true;
}
SH_REGISTER_STATICS(&ResetStateStatics);

}  // namespace sh

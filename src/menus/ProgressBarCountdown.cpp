/*
 * Drains a bar to zero and then enters the game over menu, starting again from full each time the
 * object is enabled.
 */
#include "menus/ProgressBarCountdown.h"

#include "menus/MenuManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/UIProgressBar.h"

namespace sh {

void ProgressBarCountdown::Awake() {
    progressBar = GetComponent<UIProgressBar>();
    // Kept because countDownTime itself is counted down; with 0.75 of 3 seconds left the bar
    // stands at 0.25.
    orignalCountDownTime = countDownTime;
}

void ProgressBarCountdown::OnEnable() {
    countDownTime = orignalCountDownTime;
    // Full from the first frame the offer is seen, not from the first update.
    if (progressBar) progressBar->SetValue(1.0f);
}

void ProgressBarCountdown::Update() {
    if (!progressBar) return;
    countDownTime -= Time::deltaTime;
    progressBar->SetValue(orignalCountDownTime > 0.0f ? countDownTime / orignalCountDownTime : 0.0f);
    if (countDownTime <= 0.0f) {
        MenuManager::EnterMenuState(MenuState::GameOverMenu);
        countDownTime = orignalCountDownTime;
    }
}

}  // namespace sh

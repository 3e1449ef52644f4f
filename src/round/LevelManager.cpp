#include "round/LevelManager.h"

#include <algorithm>
#include <string>

#include "feedback/Display.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"
#include "round/Saturating.h"

namespace sh {

void LevelManager::Awake() {
    _levelLabel = levelLabel;
    _levelLabelEXP = levelLabelEXP;
    _levelProgressBar = levelProgressBar;
    _host = &gameObject();
    TotalLevel = GetLevelsCount();
    LoadLevelData();
}

void LevelManager::Update() {
    SetLevelUI();
}

int LevelManager::GetLevelsCount() {
    return static_cast<int>(std::size(levelEXPs));
}

int LevelManager::GetExpForLevel(int level) {
    const int last = GetLevelsCount() - 1;
    if (level <= last) return levelEXPs[std::max(level, 0)];
    level = std::min(level, kMaxLevel);
    // Past the table every level asks 500 more than the one before.
    return (level - last) * 500 + levelEXPs[last];
}

void LevelManager::AddEXP(int count) {
    const int need = GetExpForLevel(CurrentLevel);
    increasedCount = count;
    const int sum = SaturatingAdd(CurrentEXP, count);
    if (sum < need) {
        AnimationEXPValue(CurrentEXP, std::clamp(sum, 0, need), &SaveLevelData);
    } else {
        increasedCount = sum - need;
        AnimationEXPValue(CurrentEXP, need, &OnUpgrade);
    }
}

void LevelManager::OnUpgrade() {
    CurrentEXP = SaturatingAdd(CurrentEXP, increasedCount);
    Upgrade();
}

void LevelManager::Upgrade() {
    const int done = GetExpForLevel(CurrentLevel);
    // The carry into the new level is capped at the need of the level just completed.
    AnimationEXPValue(0, std::clamp(SaturatingSub(CurrentEXP, done), 0, done), &SaveLevelData);
    CurrentLevel = std::min(SaturatingAdd(CurrentLevel, 1), kMaxLevel);
    if (!GameObject::Find("SpriteLevelUp_GRP")) Display::ShowLevelUp(-240);
    Debug::Log("Upgrade");
}

void LevelManager::AnimationEXPValue(int fromV, int toV, void (*onComplete)()) {
    GameObject* host = _host.get();
    if (!host) {
        // No bar to animate: the experience still counts.
        TweenValue(toV);
        onComplete();
        return;
    }
    TweenParams p;
    p.time = 0.5f;
    p.delay = 0.0f;
    p.onUpdate = [](float v) { TweenValue(static_cast<int>(std::lround(v))); };
    p.onComplete = onComplete;
    Tween::Value(*host, static_cast<float>(fromV), static_cast<float>(toV), std::move(p));
}

void LevelManager::TweenValue(int v) {
    CurrentEXP = v;
}

void LevelManager::SetLevelUI() {
    const int need = GetExpForLevel(CurrentLevel);
    if (!_levelLabel.empty()) {
        const std::string level = "LV " + std::to_string(CurrentLevel);
        for (const auto& label : _levelLabel) {
            if (UILabel* l = label.get()) l->text = level;
        }
        if (UILabel* exp = _levelLabelEXP.get())
            exp->text = std::to_string(CurrentEXP) + " / " + std::to_string(need);
    }
    const float fraction = static_cast<float>(CurrentEXP) / static_cast<float>(need);
    for (const auto& bar : _levelProgressBar) {
        if (UISlider* s = bar.get()) s->SetValue(fraction);
    }
}

void LevelManager::SaveLevelData() {
    PlayerPrefs::SetInt("CurrentEXP", CurrentEXP);
    PlayerPrefs::SetInt("CurrentLevel", CurrentLevel);
}

void LevelManager::LoadLevelData() {
    CurrentEXP = PlayerPrefs::GetInt("CurrentEXP", 0);
    CurrentLevel = PlayerPrefs::GetInt("CurrentLevel", 0);
    // The level only grows from 0; a negative saved value can only be damage.
    if (CurrentLevel < 0 || CurrentEXP < 0) {
        Debug::LogError("Saved level " + std::to_string(CurrentLevel) + " with experience " +
                        std::to_string(CurrentEXP) + " is not valid; starting from level 0");
        CurrentLevel = 0;
        CurrentEXP = 0;
    }
    // Kept in range so the sums of a level-up cannot wrap around.
    if (CurrentLevel > kMaxLevel || CurrentEXP > GetExpForLevel(CurrentLevel)) {
        const int level = std::min(CurrentLevel, kMaxLevel);
        const int exp = std::min(CurrentEXP, GetExpForLevel(level));
        Debug::LogError("Saved level " + std::to_string(CurrentLevel) + " with experience " +
                        std::to_string(CurrentEXP) + " is out of range; using level " +
                        std::to_string(level) + " with " + std::to_string(exp));
        CurrentLevel = level;
        CurrentEXP = exp;
    }
}

void LevelManager::ResetStatics() {
    CurrentLevel = 0;
    CurrentEXP = 0;
    TotalLevel = 13;
    increasedCount = 0;
    _levelLabel.clear();
    _levelLabelEXP.reset();
    _levelProgressBar.clear();
    _host.reset();
}

SH_REGISTER_STATICS(&LevelManager::ResetStatics);

}  // namespace sh

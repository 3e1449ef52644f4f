#include "round/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "feedback/Display.h"
#include "feedback/LabelText.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"
#include "platform/engine/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/Analytics.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Localization.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"
#include "round/DataManager.h"
#include "round/GameManager.h"
#include "round/LevelUpSprite.h"
#include "round/Saturating.h"
#include "round/UnlockSprite.h"

namespace sh {
namespace {

// Level banners belong to a running round: never under a menu, never carried into the next round.
bool RoundRunning() {
    return GameManager::currentState == GameState::Playing ||
           GameManager::currentState == GameState::PlayAnimation;
}

}  // namespace

void LevelManager::Awake() {
    _levelLabel = levelLabel;
    _levelLabelEXP = levelLabelEXP;
    _levelProgressBar = levelProgressBar;
    _host = &gameObject();
    TotalLevel = GetLevelsCount();
    LoadLevelData();
    SnapBar();
    // Held for the component's life, not while enabled: the bar is hidden whenever a round ends.
    GameManager::OnEnterState.Add(this, [](GameState s) { OnEnterState(s); });
    Localization::onChange.Add(this, [] {
        languageChanged_ = true;
        WriteLevelLabels();
    });
}

void LevelManager::OnEnable() {
    // A bar that was hidden shows the saved values at once; an animation frozen with it is dropped.
    if (GameObject* host = _host.get()) Tween::Stop(*host);
    SnapBar();
    if (levelUpPending_) ShowPendingLevelUp();
}

void LevelManager::Update() {
    SetLevelUI();
}

void LevelManager::OnDestroy() {
    GameManager::OnEnterState.Remove(this);
    Localization::onChange.Remove(this);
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
        CurrentEXP = std::clamp(sum, 0, need);
        SaveLevelData();
    } else {
        increasedCount = sum - need;  // the overflow
        CurrentEXP = need + increasedCount;
        Upgrade();
    }
    AnimateBar();
}

void LevelManager::Upgrade() {
    const int done = GetExpForLevel(CurrentLevel);
    // The carry into the new level is capped at the need of the level just completed.
    CurrentEXP = std::clamp(SaturatingSub(CurrentEXP, done), 0, done);
    CurrentLevel = std::min(SaturatingAdd(CurrentLevel, 1), kMaxLevel);
    {
        // The level, its experience and its coins land together, before any banner plays.
        PlayerPrefs::Transaction together;
        SaveLevelData();
        PayLevelReward(CurrentLevel);
        if (!together.Commit())
            Debug::LogError("Level " + std::to_string(CurrentLevel) +
                            " could not be saved; the next experience saves it again");
    }
    levelUpPending_ = RoundRunning();
    Debug::Log("Upgrade");
}

void LevelManager::PayLevelReward(int level) {
    if (level % 2 == 1 && level < 13) return;  // an unlock, not coins
    const int reward = level * 30;
    DataManager::AddCoin(reward);
    Analytics::NewResourceEvent(ResourceFlow::Source, "coin", static_cast<float>(reward), "GamePlay",
                                "LevelUp");
}

void LevelManager::ShowPendingLevelUp() {
    if (!levelUpPending_) return;
    levelUpPending_ = false;
    if (!RoundRunning()) return;
    if (!GameObject::Find("SpriteLevelUp_GRP")) Display::ShowLevelUp(-240);
}

void LevelManager::OnEnterState(GameState state) {
    if (state != GameState::NotStart && state != GameState::Over) return;
    levelUpPending_ = false;
    for (const auto& go : World::Current().objects()) {
        if (go->isDestroying()) continue;
        if (go->GetComponent<LevelUpSprite>() || go->GetComponent<UnlockSprite>()) Destroy(go.get());
    }
}

// The bar runs after the saved values: up to the full bar of the level it shows, then from 0 in
// the new level. A new gain restarts it from wherever it is.
void LevelManager::AnimateBar() {
    GameObject* host = _host.get();
    if (!host || !host->activeInHierarchy()) {
        SnapBar();
        ShowPendingLevelUp();
        return;
    }
    Tween::Stop(*host);
    if (shownLevel_ > CurrentLevel) SnapBar();
    if (shownLevel_ < CurrentLevel)
        AnimateValue(static_cast<float>(shownEXP_), static_cast<float>(GetExpForLevel(shownLevel_)),
                     &OnBarFilled);
    else
        AnimateValue(static_cast<float>(shownEXP_), static_cast<float>(CurrentEXP), &ShowPendingLevelUp);
}

void LevelManager::OnBarFilled() {
    shownLevel_ = CurrentLevel;
    shownEXP_ = 0;
    WriteLevelLabels();
    ShowPendingLevelUp();
    AnimateValue(0.0f, static_cast<float>(CurrentEXP), nullptr);
}

void LevelManager::AnimateValue(float fromV, float toV, void (*onComplete)()) {
    GameObject* host = _host.get();
    if (!host) return;
    TweenParams p;
    p.time = 0.5f;
    p.delay = 0.0f;
    p.onUpdate = [](float v) { TweenValue(static_cast<int>(std::lround(v))); };
    if (onComplete) p.onComplete = onComplete;
    Tween::Value(*host, fromV, toV, std::move(p));
}

void LevelManager::TweenValue(int v) {
    shownEXP_ = v;
}

void LevelManager::SnapBar() {
    shownLevel_ = CurrentLevel;
    shownEXP_ = CurrentEXP;
    WriteLevelLabels();
}

void LevelManager::SetLevelUI() {
    const int need = GetExpForLevel(shownLevel_);
    if (!_levelLabel.empty()) {
        // The texts are made again only when the numbers change; a label is written only when it
        // shows something else.
        WriteLevelLabels();
        if (expText_.empty() || textEXP_ != shownEXP_ || textNeed_ != need) {
            textEXP_ = shownEXP_;
            textNeed_ = need;
            expText_ = std::to_string(shownEXP_) + " / " + std::to_string(need);
        }
        if (UILabel* exp = _levelLabelEXP.get()) SetLabelText(*exp, expText_);
    }
    const float fraction = static_cast<float>(shownEXP_) / static_cast<float>(need);
    for (const auto& bar : _levelProgressBar) {
        if (UISlider* s = bar.get()) s->SetValue(fraction);
    }
}

// The level in the player's language ("LV 3", "레벨 3"). Written the moment the bar's level or the
// language changes, which can fall after this frame's update (a bar animation ends after the updates),
// so the label never shows a stale level or a prefix in another language.
void LevelManager::WriteLevelLabels() {
    if (_levelLabel.empty()) return;
    if (languageChanged_ || textLevel_ != shownLevel_) {
        textLevel_ = shownLevel_;
        languageChanged_ = false;
        levelText_ = Localization::Get("LV") + " " + std::to_string(shownLevel_);
    }
    for (const auto& label : _levelLabel) {
        if (UILabel* l = label.get()) SetLabelText(*l, levelText_);
    }
}

void LevelManager::SaveLevelData() {
    PlayerPrefs::SetInt("CurrentEXP", CurrentEXP);
    PlayerPrefs::SetInt("CurrentLevel", CurrentLevel);
}

void LevelManager::LoadLevelData() {
    CurrentEXP = PlayerPrefs::GetInt("CurrentEXP", 0);
    CurrentLevel = PlayerPrefs::GetInt("CurrentLevel", 0);
    // The level only grows from 0: a negative one can only be damage. A negative experience
    // costs the player nothing more than that experience.
    if (CurrentLevel < 0) {
        Debug::LogError("Saved level " + std::to_string(CurrentLevel) +
                        " is not valid; starting from level 0");
        CurrentLevel = 0;
    }
    if (CurrentEXP < 0) {
        Debug::LogError("Saved experience " + std::to_string(CurrentEXP) + " is not valid; level " +
                        std::to_string(CurrentLevel) + " starts from 0");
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
    shownLevel_ = 0;
    shownEXP_ = 0;
    levelUpPending_ = false;
    levelText_.clear();
    expText_.clear();
    languageChanged_ = true;
    _levelLabel.clear();
    _levelLabelEXP.reset();
    _levelProgressBar.clear();
    _host.reset();
}

SH_REGISTER_STATICS(&LevelManager::ResetStatics);

}  // namespace sh

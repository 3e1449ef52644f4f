#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "round/GameTypes.h"

namespace sh {

class UILabel;
class UISlider;

// The experience level: a table of needs, continued linearly past its end, with animated bars.
// Experience, level and a level's coins are saved the moment they are earned; the bar only
// catches up with them, so a hidden or paused bar can never hold progress back.
class LevelManager : public Component {
  public:
    static inline int CurrentLevel = 0;
    static inline int CurrentEXP = 0;
    static inline int TotalLevel = 13;
    static inline int increasedCount = 0;
    // The highest level: its need, (level - 12) x 500 + 2000, and its coin reward stay inside int.
    static constexpr int kMaxLevel = 1000000;

    // Scene data.
    std::vector<Handle<UILabel>> levelLabel;
    Handle<UILabel> levelLabelEXP;
    std::vector<Handle<UISlider>> levelProgressBar;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    static int GetLevelsCount();
    static int GetExpForLevel(int level);
    static void AddEXP(int count);

    // What the bar shows: it trails CurrentLevel / CurrentEXP while it animates.
    static int ShownLevel() { return shownLevel_; }
    static int ShownEXP() { return shownEXP_; }

    static void ResetStatics();

    // Experience needed to go from level L to L + 1, for the first levels.
    static constexpr int levelEXPs[13] = {20, 50, 100, 130, 200, 210, 250, 300, 320, 360, 600, 800, 2000};

    // Scene references as copied at creation; the host runs the bar's animations.
    static inline std::vector<Handle<UILabel>> _levelLabel;
    static inline Handle<UILabel> _levelLabelEXP;
    static inline std::vector<Handle<UISlider>> _levelProgressBar;
    static inline Handle<GameObject> _host;

  private:
    static void Upgrade();
    static void PayLevelReward(int level);
    static void SetLevelUI();
    static void WriteLevelLabels();
    static void AnimateBar();
    static void AnimateValue(float fromV, float toV, void (*onComplete)());
    static void OnBarFilled();
    static void TweenValue(int v);
    static void SnapBar();
    static void ShowPendingLevelUp();
    static void OnEnterState(GameState state);
    static void SaveLevelData();
    static void LoadLevelData();

    static inline int shownLevel_ = 0;
    static inline int shownEXP_ = 0;
    static inline bool levelUpPending_ = false;
    // The bar's texts as last made, and the numbers they were made from.
    static inline std::string levelText_, expText_;
    static inline int textLevel_ = 0, textEXP_ = 0, textNeed_ = 0;
    static inline bool languageChanged_ = true;
};

}  // namespace sh

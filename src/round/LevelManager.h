#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace sh {

class UILabel;
class UISlider;

// The experience level: a table of needs, continued linearly past its end, with animated bars.
class LevelManager : public Component {
public:
    static inline int CurrentLevel = 0;
    static inline int CurrentEXP = 0;
    static inline int TotalLevel = 13;
    static inline int increasedCount = 0;

    // Scene data.
    std::vector<Handle<UILabel>> levelLabel;
    Handle<UILabel> levelLabelEXP;
    std::vector<Handle<UISlider>> levelProgressBar;

    void Awake() override;
    void Update() override;

    static int GetLevelsCount();
    static int GetExpForLevel(int level);
    static void AddEXP(int count);

    static void ResetStatics();
};

}  // namespace sh

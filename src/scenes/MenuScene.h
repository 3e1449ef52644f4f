#pragma once
#include <functional>

#include "platform/engine/Component.h"
#include "scenes/GameScene.h"

namespace sh {

class ExitGame;
class LanguageSelect;
class FollowLists;

// A button whose action is bound by the scene (the quit dialog's answers, the free-coins screen).
class UIClickAction : public Component {
  public:
    std::function<void()> onClick;
    void OnClick() override {
        if (onClick) onClick();
    }
};

// Keeps a label on a number the menus show (balance, level, score, the round's coins) or on the
// sound setting's term; rewritten only when the value changes.
class MenuValueLabel : public Component {
  public:
    enum class Source {
        TotalCoins,
        Level,
        Score,
        RoundCoins,
        SoundSetting,
        BestArcade,
        BestEndless,
        BestOfMode
    };
    static constexpr int kSources = static_cast<int>(Source::BestOfMode) + 1;
    Source source = Source::TotalCoins;

    void OnEnable() override;
    void OnDisable() override;
    // Shows the value if it changed; once a frame after the updates, from one list of every label.
    void Follow();
    // The frame's turn of every live label (see FollowLists): none while no value has changed.
    static void FollowEvery(void* const* labels, size_t count);
    static void ResetStatics();

  private:
    static int ValueOf(Source source);
    void Show(int value);
    int shown_ = -1;
    FollowLists* lists_ = nullptr;
};

// Marks the language option of the language in force: `mark` is on for it and off for the others.
class LanguageMark : public Component {
  public:
    int language = 0;  // a GameSettings::Language value
    Handle<GameObject> mark;
    void OnEnable() override { Update(); }
    void Update() override;
};

// On while the round just played has beaten its mode's best score ("New best!").
class NewBestMark : public Component {
  public:
    Handle<GameObject> mark;
    void OnEnable() override { Update(); }
    void Update() override;
};

// Switches its object off before the first frame, after every component under it has woken.
class HideOnStart : public Component {
  public:
    void Start() override;
};

// What the menu builder made, for the scene and for tests.
struct MenuSceneObjects {
    Handle<GameObject> menus;  // the group of every panel
    Handle<ExitGame> exitGame;
    Handle<GameObject> quitDialog;
    Handle<LanguageSelect> languageSelect;
};

// The menus of the Game scene under refs.uiRoot (made, with its UI camera, when the scene has none
// yet). Run after BuildFeedback: the playing menu takes the head-up display into its panel.
void BuildMenus(World& world, GameSceneRefs& refs);
MenuSceneObjects BuildMenusWithObjects(World& world, GameSceneRefs& refs);

}  // namespace sh

/*
 * Holds the message templates twice: as scene fields on the component and as static copies, which
 * the show calls read. Callers need no Display object, but one must have started, and its anchor
 * must still be alive, for a message to appear. In each call yPos is a height in the anchor's
 * local units.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"

namespace sh {

// The one place that creates floating messages: each show operation clones a template under the
// label anchor; the clone animates and removes itself.
class Display : public Component {
  public:
    // Scene data.
    PrefabRef textLabel, comboLabel, addCoinsLabel, addLifeLabel;
    PrefabRef bananaSprite, thunderSprite, cornerBallSprite, threeBallSprite, realFakeSprite;
    // The slogan and the money unlock are shown with text, so despite their names these two
    // templates need a label inside.
    PrefabRef levelUpSprite, readySprite, goSprite, sloganSprite, moneyUnlockSprite;
    // The order matters: ShowUnlock picks from it by position.
    std::vector<PrefabRef> unlockSprite;
    Handle<GameObject> labelParent;

    void Start() override;

    static void ShowLabel(const std::string& text, float yPos);
    static void ShowSlogan(const std::string& text, float yPos);
    static void ShowCombo(const std::string& text, float yPos);
    static void ShowAddCoins(const std::string& text, float yPos);
    static void ShowAddLife(const std::string& text, float yPos);
    static void ShowBanana(float yPos);
    static void ShowThunder(float yPos);
    static void ShowCornerball(float yPos);
    static void Show3Ball(float yPos);
    static void ShowRealFake(float yPos);
    static void ShowLevelUp(float yPos);
    static void ShowReady(float yPos);
    static void ShowGo(float yPos);
    static void ShowUnlock(float yPos, int index);
    // Here the count becomes the text of the message; it does not choose a template as the index
    // above does.
    static void ShowMoneyUnlock(float yPos, int count);

    static void ResetStatics();

    // The templates as published before the first frame.
    static inline PrefabRef _textLabel, _comboLabel, _addCoinsLabel, _addLifeLabel;
    static inline PrefabRef _bananaSprite, _thunderSprite, _cornerBallSprite, _threeBallSprite,
        _realFakeSprite;
    static inline PrefabRef _levelUpSprite, _readySprite, _goSprite, _sloganSprite, _moneyUnlockSprite;
    static inline std::vector<PrefabRef> _unlockSprite;
    // Held as a handle and looked up on each call, as the anchor can go away with its scene.
    static inline Handle<GameObject> _labelParent;
};

}  // namespace sh

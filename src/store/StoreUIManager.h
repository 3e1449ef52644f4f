#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace sh {

class UILabel;
class UISprite;

// The store's two tabs (balls: models and effects; gloves: gloves and kickers) and its read-outs.
class StoreUIManager : public Component {
  public:
    // Scene data; any may be absent.
    Handle<UISprite> itemSoccerBG, itemGlovesBG;
    Handle<GameObject> panelBall, panelEffect, panelGloves, panelPlayer;
    Handle<UILabel> maxLife, lives;
    std::vector<Handle<UILabel>> coins;
    Handle<UILabel> totalCoins;

    static inline Handle<UISprite> _itemSoccerBG, _itemGlovesBG;
    static inline Handle<GameObject> _panelBall, _panelEffect, _panelGloves, _panelPlayer;

    void Awake() override;
    void Update() override;

    static void ShowSoccerPanel();
    static void ShowGlovesPanel();

    static void ResetStatics();

  private:
    static void HideAllPanels();
};

}  // namespace sh

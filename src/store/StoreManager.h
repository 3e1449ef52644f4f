#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"

namespace sh {

class GameProduct;
class ProductManager;
class UILabel;

// Which preview the showcase builds.
enum class StoreState { Soccer = 0, Gloves = 1, Players = 2 };

// The showcase: the selected product and the live preview built from the game's own templates.
// Its working state is static, so products and buttons reach it through static calls.
class StoreManager : public Component {
  public:
    // Scene data.
    Handle<GameObject> buyButton;
    Handle<GameObject> priceLabel;
    Handle<UILabel> introduction;
    std::vector<PrefabRef> soccers;         // by BallModel
    std::vector<PrefabRef> effects;         // by BallEffect; 0 (None) is never shown
    std::vector<PrefabRef> gloves;          // by Gloves
    std::vector<PrefabRef> players;         // by Players
    Handle<ProductManager> productManager;  // for checking the saved selections against ownership

    static inline std::vector<PrefabRef> Soccers, Effects, Gloves, Players;
    static inline Handle<GameObject> Buybutton, PriceLabel;
    static inline Handle<UILabel> Introduction;
    static inline Handle<GameProduct> selectedProduct;
    static inline int currentModelIndex = -1, oldModelIndex = -1, currentEffectIndex = -1,
                      currentGlovesIndex = -1, currentPlayersIndex = -1;
    static inline Handle<GameObject> currentSoccer, currentEffect, currentGloves, currentPlayers;
    static inline StoreState state = StoreState::Soccer;

    void Awake() override;
    void Start() override;
    void Update() override;

    static GameProduct* SelectedProduct() { return selectedProduct.get(); }
    static void SelectProduct(GameProduct* product);
    static void Refresh();
    static void ShowProduct(int modelIndex, int effectIndex, int glovesIndex, int playerIndex,
                            bool reloadModel);

    static void ResetStatics();

  private:
    static void ShowBuyButton();
    static void HideBuyButton();
    static void MakeClean(GameObject* obj);
    static GameObject* Clone(const std::vector<PrefabRef>& templates, int index);
};

}  // namespace sh

#pragma once
// The small components that connect list entries and tabs to the showcase.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

class GameProduct;
class UILabel;

// On a list entry: selects the entry's product.
class BtnSelectProduct : public Component {
  public:
    Handle<GameProduct> product;
    void Start() override;
    void OnClick() override;
};

// On the normal ball's entry: owns that ball from the start, and selects it when clicked.
class BtnNormalSoccer : public Component {
  public:
    Handle<GameProduct> product;
    void Awake() override;
    void OnClick() override;
};

// Buys the selected product; shown only while the selection is not owned.
class BtnBuy : public Component {
  public:
    void OnEnable() override;
    void Start() override;
    void OnClick() override;
};

class BtnItemSoccer : public Component {
  public:
    void OnClick() override;
};

class BtnItemGloves : public Component {
  public:
    void OnClick() override;
};

// Marks the remove-adverts entry.
class BtnRemoveAD : public Component {};

// The coin balance as a plain number.
class DisplayTotalCoins : public Component {
  public:
    Handle<UILabel> label;
    void Awake() override;
    void Update() override;
};

}  // namespace sh

#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "store/ProductKind.h"

namespace sh {

class UILabel;

// One thing the player can buy with coins, on its own entry of the store's item lists: its price,
// its description, whether it is owned, its price tag, and the purchase itself.
class GameProduct : public Component {
  public:
    // Scene data.
    bool introductionIsTerm = true;  // looked up under "IAPIntro/"
    std::string name;                // forms the owned key "Bought" + name and the analytics item id
    float price = 0.0f;              // -1: owned from the start
    std::string introduction;
    ProductKind kind = ProductKind::Model;
    int kindIndex = 0;  // the selection's value, and the index into the showcase's list of the kind
    Handle<UILabel> priceLabel;
    Handle<GameObject> coinSprite;
    bool bought = false;  // cache of the saved owned flag
    Handle<UILabel> otherTextLabel;

    void OnEnable() override;
    void Start() override;

    virtual void SetPriceLabel();
    virtual float Price();
    virtual std::string Introduction();
    virtual void SetIntroduction(std::string text);
    virtual bool Bought();
    virtual void SetBought(bool value);
    virtual void Buy();

    const std::string& Name() const { return name; }
    std::string OwnedKey() const { return "Bought" + name; }

  protected:
    void OwnFromStart();
    // The tag when owned: the word for owned, no price, no coin.
    void ShowOwnedTag();
    void ShowPriceTag(float shownPrice);
    static void NotEnough(float labelHeight);
    static void SendPurchaseEvents(float amount, const std::string& itemType, const std::string& itemId,
                                   const std::string& designEvent);
};

// Prices as the tags print them: whole numbers without a decimal point (1500), others as they are.
std::string FormatPrice(float price);

}  // namespace sh

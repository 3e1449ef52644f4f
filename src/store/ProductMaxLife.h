#pragma once
#include "store/GameProduct.h"

namespace sh {

// One more maximum life: the price rises with every life bought; owned once ten lives are reached.
class ProductMaxLife : public GameProduct {
  public:
    static constexpr int kTopLives = 10;

    void OnEnable() override;
    void SetPriceLabel() override;
    float Price() override;
    std::string Introduction() override;
    void SetIntroduction(std::string text) override;
    bool Bought() override;
    void SetBought(bool value) override;
    void Buy() override;
};

}  // namespace sh

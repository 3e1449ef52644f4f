#pragma once
#include "store/GameProduct.h"

namespace sh {

// The removal of adverts: also switches adverts off through the advert manager. Its tag is redrawn
// every 0.1 s, so a removal made elsewhere shows at once.
class ProductRemoveAD : public GameProduct {
  public:
    void OnEnable() override;
    void OnDisable() override;
    void Buy() override;

  private:
    Routine UpdatePriceLabelSlow();
};

}  // namespace sh

#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace sh {

class GameProduct;

// The price beside the buy button, of the product selected in the showcase. Element 1 of
// `children` carries the price's label; the others (the coin icon) are only shown and hidden.
class PriceDisplay : public Component {
  public:
    std::vector<Handle<GameObject>> children;
    static inline std::vector<Handle<GameObject>> Children;

    void Awake() override;
    void OnEnable() override;

    static void SetPrice(GameProduct* product);

    static void ResetStatics();

  private:
    static void Show();
    static void Hide();
};

}  // namespace sh

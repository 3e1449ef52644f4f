#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

class GameProduct;

// Every product of the store scene, in list order.
class ProductManager : public Component {
  public:
    std::vector<Handle<GameProduct>> products;
};

}  // namespace sh

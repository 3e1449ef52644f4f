#pragma once
#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "store/ProductKind.h"

namespace sh {

// One product of the store's catalogue: scene data.
struct CatalogueItem {
    std::string name;  // owned key "Bought" + name; picture "Store/Icon/" + name
    ProductKind kind;
    int kindIndex;
    float price;  // -1: owned from the start
};

namespace store {
// Every ball model, effect, pair of gloves and kicker, in list order (the max life and the removal
// of adverts are built on their own).
const std::vector<CatalogueItem>& Catalogue();
constexpr float kRemoveAdPrice = 3000.0f;
}  // namespace store

// The Store scene (registered as "Store"): the preview with its camera, light and backdrop, the two
// tabs with their scrolling item lists, the description, price and buy button, the balance and
// the back button.
void BuildStoreScene(World& world);

}  // namespace sh

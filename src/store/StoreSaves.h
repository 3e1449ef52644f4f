#pragma once
#include <string>

namespace sh {

class ProductManager;

// The saved values the store reads, checked: anything out of range gets a log line and a defined
// result instead of reaching a price or a template array.
class StoreSaves {
  public:
    // The owned flag behind a "Bought..." key: 0 or absent is not owned, any other whole number
    // owned; a value of another type is not owned. Odd values are logged once per key.
    static bool ReadOwned(const std::string& key);
    // The player data's maximum lives and balance brought into range (in memory; logged).
    static void CheckPlayerData();
    // An equipped item the player does not own is replaced by the first of its kind (saved; logged).
    static void CheckEquipped(const ProductManager& products);

    static void ResetStatics();
};

}  // namespace sh

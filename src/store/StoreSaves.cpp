/*
 * Checks saved values before the store relies on them and replaces bad ones with a defined result.
 * ReadOwned interprets a single owned flag, CheckPlayerData corrects lives and balance in memory,
 * and CheckEquipped compares the equipped items with the product list. The first two share a set
 * of reported keys, so repeated reads do not flood the log.
 */
#include "store/StoreSaves.h"

#include <climits>
#include <set>

#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"
#include "platform/prefs/PlayerPrefs.h"
#include "round/DataManager.h"
#include "store/GameProduct.h"
#include "store/ProductManager.h"
#include "store/ProductMaxLife.h"

namespace sh {
namespace {
// Keys already reported in this run: the remove-adverts tag reads its key ten times a second.
std::set<std::string> g_reported;

// `insert` reports true only when the key was not in the set yet, so asking also marks the key as
// reported.
bool FirstReport(const std::string& key) {
    return g_reported.insert(key).second;
}
}  // namespace

bool StoreSaves::ReadOwned(const std::string& key) {
    const int v = PlayerPrefs::GetInt(key, 0);
    // Two reads with different defaults tell a stored 0 from a value of another type. A stored 0
    // answers 0 both times and is quietly not owned; a stored text answers 0, then INT_MIN, and is
    // logged.
    if (v == 0 && PlayerPrefs::HasKey(key) && PlayerPrefs::GetInt(key, INT_MIN) == INT_MIN) {
        // Saved with another type: GetInt answered with its default.
        if (FirstReport(key))
            Debug::LogError("Saved \"" + key + "\" is not a whole number; the item counts as not owned");
        return false;
    }
    if (v != 0 && v != 1 && FirstReport(key))
        Debug::LogError("Saved \"" + key + "\" = " + std::to_string(v) +
                        " is not 0 or 1; the item counts as owned");
    return v != 0;
}

// Lives from 0 up to kTopLives pass unchanged. Both lives branches report under one key, so at
// most one of them is logged per run.
void StoreSaves::CheckPlayerData() {
    const int top = ProductMaxLife::kTopLives;
    if (DataManager::maxLives < 0) {
        if (FirstReport("MaxLives"))
            Debug::LogError("Saved \"MaxLives\" = " + std::to_string(DataManager::maxLives) +
                            " is below 0; the store counts the starting 3");
        DataManager::maxLives = 3;
    } else if (DataManager::maxLives > top) {
        if (FirstReport("MaxLives"))
            Debug::LogError("Saved \"MaxLives\" = " + std::to_string(DataManager::maxLives) + " is above " +
                            std::to_string(top) + "; the store counts " + std::to_string(top));
        DataManager::maxLives = top;
    }
    if (DataManager::totalCoins < 0) {
        if (FirstReport("Coins"))
            Debug::LogError("Saved \"Coins\" = " + std::to_string(DataManager::totalCoins) +
                            " is below 0; the store counts 0");
        DataManager::totalCoins = 0;
    }
}

// Looks up each equipped index among the products of its kind. An index with no matching product
// is left alone, since only a product can say whether it is owned.
void StoreSaves::CheckEquipped(const ProductManager& manager) {
    struct Slot {
        ProductKind kind;
        const char* key;
        int equipped;
        void (*equipFirst)();
    };
    const Slot slots[] = {
        {ProductKind::Model, "Model", static_cast<int>(DataManager::model),
         [] { DataManager::SetBallModel(BallModel::Soccer01); }},
        {ProductKind::Effect, "Effect", static_cast<int>(DataManager::effect),
         [] { DataManager::SetBallEffect(BallEffect::None); }},
        {ProductKind::Glove, "Gloves", static_cast<int>(DataManager::gloves),
         [] { DataManager::SetGloves(Gloves::Blue); }},
        {ProductKind::Player, "Players", static_cast<int>(DataManager::player),
         [] { DataManager::SetPlayers(Players::Player01); }},
    };
    for (const Slot& slot : slots) {
        if (slot.equipped == 0) continue;  // the first of each kind is owned from the start
        for (const Handle<GameProduct>& p : manager.products) {
            if (!p || p->kind != slot.kind || p->kindIndex != slot.equipped) continue;
            // A price of -1 is accepted without asking for ownership. The exact comparison works
            // because -1 has an exact float form.
            if (p->price == -1.0f || p->Bought()) break;
            Debug::LogError(std::string("Saved \"") + slot.key + "\" = " + std::to_string(slot.equipped) +
                            " is an item that is not owned; the first one is equipped");
            slot.equipFirst();
            break;
        }
    }
}

void StoreSaves::ResetStatics() {
    g_reported.clear();
}

SH_REGISTER_STATICS(&StoreSaves::ResetStatics);

}  // namespace sh

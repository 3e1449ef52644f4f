/*
 * Runs a purchase as one preference-store transaction, with the balance and maximum lives copied
 * beforehand so that a failed commit can bring memory back in line with the disk.
 */
#include "store/Purchase.h"

#include "feedback/Display.h"
#include "feedback/SoundManager.h"
#include "menus/MyI2Localize.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"
#include "platform/prefs/PlayerPrefs.h"
#include "round/DataManager.h"

namespace sh {

bool Purchase::Commit(float price, const std::string& what, const std::function<void()>& record) {
    // Copied before ReduceCoin and `record` can change them; these three are the only values a
    // failed commit puts back.
    const int totalCoins = DataManager::totalCoins;
    const int collectedCoins = DataManager::collectedCoins;
    const int maxLives = DataManager::maxLives;
    bool landed = false;
    {
        // The inner block ends the transaction before the outcome is handled, so the restore below
        // runs outside it.
        PlayerPrefs::Transaction transaction;
        DataManager::ReduceCoin(price);
        if (afterCoinsTaken) afterCoinsTaken();
        record();
        landed = transaction.Commit();
    }
    if (landed) return true;
    // Neither the coins nor the item are on disk: memory goes back to match.
    DataManager::totalCoins = totalCoins;
    DataManager::collectedCoins = collectedCoins;
    DataManager::maxLives = maxLives;
    Debug::LogError("The purchase of \"" + what + "\" could not be saved; no coins were taken");
    Display::ShowLabel(MyI2Localize::Localize("Store/Not Saved"), -260.0f);
    SoundManager::PlayNotEnoughCoinsSound();
    return false;
}

void Purchase::ResetStatics() {
    afterCoinsTaken = nullptr;
}

SH_REGISTER_STATICS(&Purchase::ResetStatics);

}  // namespace sh

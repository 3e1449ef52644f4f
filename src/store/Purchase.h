#pragma once
#include <functional>
#include <string>

namespace sh {

// Takes a price from the balance and records what was bought in one transaction of the preference
// store, so a purchase is on disk whole (coins and ownership) or not at all.
class Purchase {
  public:
    // `record` saves what the coins bought. On failure the balance in memory is put back, the
    // failure is logged and shown, and false is returned.
    static bool Commit(float price, const std::string& what, const std::function<void()>& record);

    // Runs after the coins are taken and before the ownership is recorded; tests stop the process here.
    static inline std::function<void()> afterCoinsTaken;

    static void ResetStatics();
};

}  // namespace sh

// A purchase is on disk whole or not at all: killed between taking the coins and recording the
// item, or refused by a locked save file, the player keeps the coins and does not own the item.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "StoreFixture.h"
#include "platform/engine/Debug.h"
#include "platform/prefs/PassingLock.h"  // tests/platform/prefs
#include "store/Purchase.h"
#include "store/StoreUIManager.h"

namespace sh::test {
namespace {

// What a fresh run finds in the save file after the child is gone. A key that was never written
// shows up as the default chosen in ReadBack.
struct Saved {
    int coins, owned, maxLives, gloves;
};

// Opens a new App on the same folder, so the values come from disk and not from the memory of the
// killed process. The default of -1 for coins keeps a lost balance apart from an empty one; 3 for
// the lives is what the test expects when no extra life was saved.
Saved ReadBack(const std::filesystem::path& dir) {
    App app(TestOptions(dir));
    return {PlayerPrefs::GetInt("Coins", -1), PlayerPrefs::GetInt("BoughtGlovesRed", 0),
            PlayerPrefs::GetInt("MaxLives", 3), PlayerPrefs::GetInt("Gloves", 0)};
}

// Runs a store visit in a child process that is killed with SIGKILL where `arm` says.
void BuyInChildAndKill(const std::filesystem::path& dir, const std::string& product,
                       const std::function<void()>& arm) {
    // The child gets its own copy of the process, so the hook set by arm and the App it builds
    // never touch the parent, which only waits and then reads the folder.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        {
            App app(TestOptions(dir));
            PlayerPrefs::SetInt("Coins", 3000);
            SceneManager::LoadScene("Store");
            app.RunFrames(3);
            // The gloves panel is opened and given two frames before the purchase, so that its
            // entries are live when Buy is called on one of them.
            StoreUIManager::ShowGlovesPanel();
            app.RunFrames(2);
            arm();
            for (const auto& go : World::Current().objects())
                if (go->name == product) go->GetComponent<GameProduct>()->Buy();
            // SIGKILL cannot be caught, so the App's destructor never runs and cannot write
            // anything late. What the parent reads must have been saved by the time Buy returned.
            raise(SIGKILL);  // after the purchase returned
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The signal is the same at both kill points, so this does not tell which one was hit. The
    // saved values do: had the hook not fired, the purchase would have completed and the coins
    // would read 2600, not 3000.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
}

class PurchaseKillTest : public ::testing::Test {
  protected:
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir = MakeTempDir("kill");
};

TEST_F(PurchaseKillTest, KilledBetweenCoinsAndOwnershipLeavesNeither) {
    BuyInChildAndKill(dir, "GlovesRed", [] { Purchase::afterCoinsTaken = [] { raise(SIGKILL); }; });
    const Saved s = ReadBack(dir);
    EXPECT_EQ(s.coins, 3000);
    EXPECT_EQ(s.owned, 0);
    EXPECT_EQ(s.gloves, 0);
}

TEST_F(PurchaseKillTest, KilledBetweenCoinsAndTheExtraLifeLeavesNeither) {
    BuyInChildAndKill(dir, "MaxLife", [] { Purchase::afterCoinsTaken = [] { raise(SIGKILL); }; });
    const Saved s = ReadBack(dir);
    EXPECT_EQ(s.coins, 3000);
    EXPECT_EQ(s.maxLives, 3);
}

TEST_F(PurchaseKillTest, KilledOnceThePurchaseReturnedKeepsBoth) {
    BuyInChildAndKill(dir, "GlovesRed", [] {});
    const Saved s = ReadBack(dir);
    // 3000 less the price of 400. The gloves are also equipped by the purchase, as number 2, and
    // that has to be on disk with the rest.
    EXPECT_EQ(s.coins, 2600);
    EXPECT_EQ(s.owned, 1);
    EXPECT_EQ(s.gloves, 2);
}

using PurchaseLockTest = StoreTest;

TEST_F(PurchaseLockTest, APurchaseThatCannotBeSavedTakesNothingAndSaysSo) {
    OpenStore(1000);
    Click("ItemGloves");
    Tap("GlovesRed");
    // Another program holds the save file for writing.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dataDir() / "prefs.db").c_str(), &other), SQLITE_OK);
    // An exclusive transaction on a second connection keeps the game's own connection from writing
    // until the rollback. It begins after the store is open and the item selected, so only the
    // purchase meets the lock.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    Analytics::Clear();
    Click("Buy");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(DataManager::totalCoins, 1000);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 1000);
    EXPECT_FALSE(Product("GlovesRed").Bought());
    EXPECT_FALSE(EntryShows("GlovesRed", "Owned"));
    EXPECT_EQ(PlayerPrefs::GetInt("Gloves"), 0);
    EXPECT_TRUE(Shown("Buy"));
    EXPECT_EQ(ResourceEvents(), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "The purchase could not be saved. No coins were taken.");
    // The checks so far could be met by values in memory. Starting again shows that the file
    // itself still holds the old balance and no ownership.
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 1000);
    EXPECT_FALSE(PlayerPrefs::HasKey("BoughtGlovesRed"));
}

// The lock goes while the purchase is already under way (before the coins are written, or between
// the coins and the item): what could not begin together must not land piece by piece.
TEST_F(PurchaseLockTest, ALockThatGoesMidPurchaseLetsNoPieceOfItLand) {
    for (const int releaseAt : {1, 2}) {
        SCOPED_TRACE(releaseAt);
        Relaunch();
        OpenStore(1000);
        Click("ItemGloves");
        Tap("GlovesRed");
        {
            PassingLock lock(app().Get<PrefsStore>(), dataDir() / "prefs.db", releaseAt);
            Click("Buy");
        }
        EXPECT_EQ(DataManager::totalCoins, 1000);
        EXPECT_EQ(app().Get<PrefsStore>().pendingCount(), 0u);
        Frames(3);
        Relaunch();
        EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 1000);
        EXPECT_FALSE(PlayerPrefs::HasKey("BoughtGlovesRed"));
        EXPECT_EQ(PlayerPrefs::GetInt("Gloves"), 0);
    }
}

}  // namespace
}  // namespace sh::test

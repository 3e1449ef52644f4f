/*
 * Keeps lives, score, coins and the chosen items in static members, and saves coins, maximum lives
 * and choices to PlayerPrefs as they change. Reset loads the saved values and restarts the round's
 * counters, while ResetStatics only restores defaults in memory. Losing the last life during play
 * ends the round and opens the reward menu.
 */
#include "round/DataManager.h"

#include <string>

#include "feedback/Display.h"
#include "menus/MenuManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/Analytics.h"
#include "round/GameManager.h"
#include "round/LevelManager.h"
#include "round/Saturating.h"

namespace sh {
namespace {
// Which saved selections were already reported as out of range in this run.
bool g_reported[4] = {};

// A saved selection indexes a template array directly, so a value outside it must not reach the game.
template <class E>
E LoadSelection(const char* key, int slot) {
    // A bad value stays in PlayerPrefs; only the loaded one becomes 0. `slot` indexes g_reported,
    // so each key needs its own number from 0 to 3.
    int v = PlayerPrefs::GetInt(key, 0);
    if (v >= 0 && v < CountOf<E>()) return static_cast<E>(v);
    if (!g_reported[slot]) {
        g_reported[slot] = true;
        Debug::LogError(std::string("Saved selection \"") + key + "\" = " + std::to_string(v) +
                        " is out of range (0 to " + std::to_string(CountOf<E>() - 1) + "); using 0");
    }
    return static_cast<E>(0);
}

// Adds only ever add: a count from outside (a document, a setting) below 0 cannot take coins.
int Gain(int count) {
    return count < 0 ? 0 : count;
}

void SaveCoins() {
    PlayerPrefs::SetInt("Coins", DataManager::totalCoins);
}
}  // namespace

void DataManager::Reset() {
    score = 0;
    collectedCoins = 0;
    totalCoins = PlayerPrefs::GetInt("Coins", 0);
    maxLives = PlayerPrefs::GetInt("MaxLives", 3);
    effect = LoadSelection<BallEffect>("Effect", 0);
    model = LoadSelection<BallModel>("Model", 1);
    gloves = LoadSelection<Gloves>("Gloves", 2);
    player = LoadSelection<Players>("Players", 3);
    // Has to follow the loading of maxLives above.
    lives = maxLives;
}

void DataManager::AddLife() {
    lives = SaturatingAdd(lives, 1);
    Display::ShowAddLife("+1", -200);
}

void DataManager::ReduceLife() {
    lives = SaturatingSub(lives, 1);
    char id[40];  // on the stack: every goal of an Arcade round sends this
    // The longest int takes 11 characters, so with the 16 before it and the terminator 28 of the
    // 40 bytes are used.
    std::snprintf(id, sizeof id, "Arcade:LifeCount%d", lives);
    Analytics::NewDesignEvent(id);
    // Once the round has left Playing, further goals still lower the count but do not open the
    // menu again.
    if (lives > 0 || GameManager::currentState != GameState::Playing) return;
    GameManager::EnterGameState(GameState::Over);
    MenuManager::EnterMenuState(MenuState::DoubleRewardMenu);
}

void DataManager::AddScore(int count) {
    score = SaturatingAdd(score, count);
}

void DataManager::AddCoin(int count) {
    count = Gain(count);
    collectedCoins = SaturatingAdd(collectedCoins, count);
    totalCoins = SaturatingAdd(totalCoins, count);
    SaveCoins();
}

void DataManager::AddCoinAndEXP(int count) {
    // AddCoin limits its own copy; this one protects the experience passed to AddEXP.
    count = Gain(count);
    AddCoin(count);
    LevelManager::AddEXP(count);
}

void DataManager::ReduceCoin(float count) {
    // A count of 2.9 takes 2 coins.
    const int n = TruncateToInt(count);  // truncation toward zero
    collectedCoins = SaturatingSub(collectedCoins, n);
    totalCoins = SaturatingSub(totalCoins, n);
    SaveCoins();
}

void DataManager::AddTotalCoins(int count) {
    // Starts from the saved total, so it also works before Reset has loaded one. collectedCoins
    // stays as it is.
    totalCoins = SaturatingAdd(PlayerPrefs::GetInt("Coins", 0), Gain(count));
    SaveCoins();
}

void DataManager::IncreaseOneMaxLife() {
    // The current lives do not change; Reset sets them from the new maximum.
    maxLives = SaturatingAdd(maxLives, 1);
    PlayerPrefs::SetInt("MaxLives", maxLives);
}

void DataManager::SetBallEffect(BallEffect e) {
    // The key has to match the one Reset loads, here and in the three setters below.
    effect = e;
    PlayerPrefs::SetInt("Effect", static_cast<int>(e));
}

void DataManager::SetBallModel(BallModel m) {
    model = m;
    PlayerPrefs::SetInt("Model", static_cast<int>(m));
}

void DataManager::SetGloves(Gloves g) {
    gloves = g;
    PlayerPrefs::SetInt("Gloves", static_cast<int>(g));
}

void DataManager::SetPlayers(Players p) {
    player = p;
    PlayerPrefs::SetInt("Players", static_cast<int>(p));
}

void DataManager::ResetStatics() {
    // Nothing is saved here. Reset has to load the total before AddCoin runs, or AddCoin would
    // count from 0 and save that.
    lives = score = collectedCoins = totalCoins = maxLives = 0;
    effect = BallEffect::None;
    model = BallModel::Soccer01;
    gloves = Gloves::Blue;
    player = Players::Player01;
    mode = GameMode::Arcade;
    Combo::count = 0;
    for (bool& r : g_reported) r = false;
}

SH_REGISTER_STATICS(&DataManager::ResetStatics);

void Combo::Add() {
    // Counted before it is shown, so the first call after a reset shows 1.
    count += 1;
    Display::ShowCombo(std::to_string(count) + "  X  COMBO", -380);
}

}  // namespace sh

#pragma once
// The player's saved selections; each indexes a template array of the spawners, the gloves and the store.

namespace sh {

enum class BallModel {
    Soccer01 = 0,
    Soccer02,
    Soccer03,
    Basketball01,
    Bomb01,
    Football01,
    Football02,
    Soccer04,
    Volleyball01,
    Soccer05,
    Soccer06,
    Soccer07,
    Soccer08,
    Soccer09,
    Soccer10,
    Soccer11,
    Soccer12,
    Soccer13,
    Soccer14,
    Soccer15,
    Count
};
enum class BallEffect { None = 0, Fire01, Fire02, Effect03, Effect04, Effect05, Effect06, Count };
enum class Gloves { Blue = 0, Green, Red, Black, Color, Count };
enum class Players { Player01 = 0, Player02, Player03, Count };

template <class E>
constexpr int CountOf() {
    return static_cast<int>(E::Count);
}

}  // namespace sh

/*
 * Turns states and modes into fixed text, as used in log lines.
 */
#include "round/GameTypes.h"

namespace sh {

const char* ToString(GameState state) {
    switch (state) {
        case GameState::Playing:
            return "Playing";
        case GameState::Pause:
            return "Pause";
        case GameState::NotStart:
            return "NotStart";
        case GameState::Over:
            return "Over";
        case GameState::PlayAnimation:
            return "PlayAnimation";
    }
    // Reached only by a value outside the enumerators, such as one cast from 5.
    return "Unknown";
}

const char* ToString(GameMode mode) {
    // Anything but Arcade reads as Endless.
    return mode == GameMode::Arcade ? "Arcade" : "Endless";
}

}  // namespace sh

#pragma once
// The shared enumerations of the round.

namespace sh {

enum class GameState { Playing = 0, Pause = 1, NotStart = 2, Over = 3, PlayAnimation = 4 };
enum class GameMode { Arcade = 0, Endless = 1 };

const char* ToString(GameState state);
const char* ToString(GameMode mode);

}  // namespace sh

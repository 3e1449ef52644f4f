#pragma once
// The stadium round the pitch: stands with a moving crowd, advertising boards and floodlights.
// Looks only: nothing in it collides with a ball and nothing draws from the game's random stream.
#include "platform/engine/World.h"

namespace sh {

namespace stadium {
constexpr float kBackStandFront = 56.0f;  // z of the stand behind the kicker
constexpr float kSideStandFront = 40.0f;  // |x| of the stands along the touchlines
}  // namespace stadium

void BuildStadium(World& world);

}  // namespace sh

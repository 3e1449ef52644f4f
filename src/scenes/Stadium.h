#pragma once
// The stadium round the pitch: stands with a moving crowd, advertising boards and floodlights.
// Looks only: nothing in it collides with a ball and nothing draws from the game's random stream.
#include "platform/engine/World.h"

namespace sh {

namespace stadium {
constexpr float kBackStandFront = 56.0f;  // z of the stand behind the kicker
constexpr float kSideStandFront = 40.0f;  // |x| of the stands along the touchlines
// The pitch's grass, which the ground round it meets at its edges.
constexpr float kPitchHalfWidth = 35.0f;
constexpr float kPitchNear = -8.0f;  // the back of the goal area
constexpr float kPitchFar = 52.0f;
}  // namespace stadium

void BuildStadium(World& world);

}  // namespace sh

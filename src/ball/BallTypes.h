#pragma once

namespace sh {

enum class BallState { Static = 0, Moving = 1, Goal = 2, Out = 3, Hold = 4 };
enum class BallStyle { Normal = 0, Banana = 1, Thunder = 2, CornerBall = 3, ThreeBall = 4, RealFake = 5 };
// Names the three kinds of ball; nothing reads it.
enum class BallFunction { Normal = 0, AddLife = 1, Shoe = 2 };

const char* ToString(BallStyle style);

}  // namespace sh

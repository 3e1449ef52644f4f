/*
 * Turns a ball style into its enumerator's name, as a string literal the caller must not free.
 */
#include "ball/BallTypes.h"

namespace sh {

const char* ToString(BallStyle style) {
    switch (style) {
        case BallStyle::Normal:
            return "Normal";
        case BallStyle::Banana:
            return "Banana";
        case BallStyle::Thunder:
            return "Thunder";
        case BallStyle::CornerBall:
            return "CornerBall";
        case BallStyle::ThreeBall:
            return "ThreeBall";
        case BallStyle::RealFake:
            return "RealFake";
    }
    // Reached only by a value outside the enumerators, such as one cast from a bad integer.
    return "Unknown";
}

}  // namespace sh

/*
 * Returns the clocks to the values their declarations start with, and registers that reset at
 * static initialisation for ResetAllStatics.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Statics.h"

namespace sh {

void Time::Reset() {
    deltaTime = 0.0f;
    unscaledDeltaTime = 0.0f;
    timeScale = 1.0f;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.0f / 3.0f;
    time = 0.0;
    unscaledTime = 0.0;
    realtimeSinceStartup = 0.0;
    frameCount = 0;
    inFixedStep = false;
}

SH_REGISTER_STATICS(&Time::Reset);

}  // namespace sh

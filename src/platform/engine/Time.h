#pragma once

namespace sh {

// The frame's clocks. App writes them; game code reads them and sets timeScale.
struct Time {
    static inline float deltaTime = 0.0f;  // scaled; fixedDeltaTime inside FixedUpdate
    static inline float unscaledDeltaTime = 0.0f;
    static inline float timeScale = 1.0f;
    static inline float fixedDeltaTime = 0.02f;
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline double time = 0.0;  // scaled seconds since the app started
    static inline double unscaledTime = 0.0;
    static inline double realtimeSinceStartup = 0.0;  // from the app's clock
    static inline long frameCount = 0;
    static inline bool inFixedStep = false;

    static void Reset();
};

}  // namespace sh

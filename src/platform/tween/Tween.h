#pragma once
#include <functional>

#include "platform/engine/Math.h"
#include "platform/tween/Ease.h"

namespace sh {

class GameObject;

struct TweenParams {
    float time = 1.0f;   // seconds from start to end
    float delay = 0.0f;  // seconds before it starts, counted from creation
    Ease ease = Ease::Default;
    bool realTime = false;   // unscaled time: keeps running while the game is paused
    float timeScale = 1.0f;  // the tween's own speed factor
    // Value tweens: the current value. Other tweens: the eased progress, 0 to 1.
    std::function<void(float)> onUpdate;
    std::function<void()> onComplete;  // once, after the last update
};

// Tweens live on a host object: they pause while it is inactive and die with it. The position,
// colour and shake tweens of one host replace each other: when one starts (after its delay) it ends
// any running tween of the same family on that host. Value tweens never replace each other.
class Tween {
  public:
    static void Value(GameObject& host, float from, float to, TweenParams params);
    static void ValueColor(GameObject& host, Color from, Color to, TweenParams params,
                           std::function<void(const Color&)> onUpdate);

    // World position, from wherever the object is when the tween starts.
    static void MoveTo(GameObject& host, Vector3 worldTarget, TweenParams params);

    // Alpha of "_Color" on the renderers and of the UI widgets of the object and its children,
    // each from its own alpha.
    static void FadeTo(GameObject& host, float alpha, TweenParams params);
    // Sets `alpha` at once and fades back to the alpha each target had.
    static void FadeFrom(GameObject& host, float alpha, TweenParams params);
    // Whole colour (alpha included) of the same targets.
    static void ColorTo(GameObject& host, Color color, TweenParams params);

    // Random offsets within +-amount around the start position, shrinking to nothing over `time`
    // (scaled time); the exact start position is restored at the end or when stopped.
    static void ShakePosition(GameObject& host, Vector3 amount, float time, float delay);

    static void Stop(GameObject& host);
    static int Count(const GameObject& host);
};

}  // namespace sh

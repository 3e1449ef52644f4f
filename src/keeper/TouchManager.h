#pragma once
#include <cstdint>
#include <vector>

#include "keeper/MyTouch.h"
#include "platform/engine/Component.h"

namespace sh {

// Digests the touches (or the left mouse button, off touch platforms) once per frame into a small
// table that the gloves read in the physics step.
class TouchManager : public Component {
  public:
    static inline std::vector<MyTouch> touches;
    static inline int touchCount = 0;
    static inline MyTouch myTouch;

    float clickZone = 20.0f;
    int32_t maxTouch = 5;

    void Start() override;
    void Update() override;

    void Process();

    static void ResetStatics();

  private:
    void ProcessMouse();
    void DefineTouchCount();
    void DefineFingerID();
    void DefineTouchPosition();
    void DefineSwipeVelocity();
    void DefineTouchPhase();
    void DefineClicked();
    void DefineDeltaPosition();
    void DefineSwipeDirection();
    void DefineLastSwipeDirection();
    void DefineLastPostion();
    void DefineMyTouch();

    bool touchPlatform_ = false;
};

}  // namespace sh

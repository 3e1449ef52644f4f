#pragma once
#include <functional>

#include "platform/engine/Component.h"

namespace sh {

// The back key belongs to the services' dialogs while one is open: the services panel closes, the
// rating dialog waits for its answer, the house advert's panel closes as its close control does,
// and none lets the key open the quit dialog beneath.
class ServicesBackKey : public Component {
  public:
    bool closeOnBackKey = true;
    std::function<void()> close;  // how the key closes the dialog; switched off when unset

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // True while such a dialog is open, and in the frame the key closed one.
    static bool TakesBackKey();
    static void ResetState();

  private:
    static inline int openCount_ = 0;
    static inline long closedByBackKeyFrame_ = -1;
};

}  // namespace sh

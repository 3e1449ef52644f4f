#pragma once
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

class UIElementControl;

// A menu screen: a group of elements that show and hide together, with the fly sound each time.
class PanelControl : public Component {
  public:
    AudioClipRef flySound;
    std::vector<Handle<UIElementControl>> elements;

    bool Showed() const { return _showed; }

    void Show();
    void Hide();

  private:
    void PlayFlySound();
    bool _showed = false;
};

}  // namespace sh

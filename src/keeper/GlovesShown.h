#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

class Renderer;

// Shows the glove model and its shadow only while a round runs (playing, its Ready and Go, and
// its pause): in the menus they would peek out behind the buttons where the last round left them.
// It only switches renderers; the gloves' body and triggers stay as they are.
class GlovesShown : public Component {
  public:
    Handle<GameObject> shadow;

    void Start() override;
    void LateUpdate() override;
    bool shown() const { return shown_; }

  private:
    void Set(bool on);
    std::vector<Handle<Renderer>> renderers_;  // found once: the model is cloned when the scene loads
    bool shown_ = true;
    bool known_ = false;
};

}  // namespace sh

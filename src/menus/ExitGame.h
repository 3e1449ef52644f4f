#pragma once
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace sh {

// Turns the back key into a pause during play, or the quit dialog in the menus.
class ExitGame : public Component {
  public:
    Handle<GameObject> quitcanvas;  // the quit dialog, off until the back key opens it

    void Update() override;

    void DoQuit();
    void GetButtonClick(std::string_view button);
};

}  // namespace sh

#pragma once
#include "platform/ui/UIProgressBar.h"

namespace sh {

// A progress bar meant to be set by the game (the level bars); the game drags none.
class UISlider : public UIProgressBar {};

}  // namespace sh

// A canvas has no X11 window behind it.
#include "platform/window/Window.h"

namespace sh {

unsigned long Window::nativeWindowId() const {
    return 0;
}

}  // namespace sh

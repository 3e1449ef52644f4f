// In a browser the page's animation frames pace the loop: nothing may sleep on its only thread.
#include "platform/window/Window.h"

namespace sh {

void Window::PaceFrame() {}

}  // namespace sh

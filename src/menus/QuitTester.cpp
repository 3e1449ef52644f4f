#include "menus/QuitTester.h"

#include "platform/engine/Application.h"

namespace sh {

// Without the advert manager there is no video to wait for: quit at once.
void QuitTester::DoQuit() {
    Application::Quit();
}

}  // namespace sh

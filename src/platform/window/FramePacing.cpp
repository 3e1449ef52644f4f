// Keeping to the target frame rate on a desktop: the frame loop sleeps until the next frame is due.
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/engine/Application.h"
#include "platform/window/Window.h"

namespace sh {
namespace {

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void Window::PaceFrame() {
    if (Application::targetFrameRate <= 0) {
        nextFrameDue_ = 0.0;
        return;
    }
    const double period = 1.0 / Application::targetFrameRate;
    double now = SteadySeconds();
    if (nextFrameDue_ > now) {
        std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameDue_ - now));
        now = SteadySeconds();
    }
    // After a long frame start counting again from now rather than rushing to catch up.
    nextFrameDue_ = std::max(nextFrameDue_, now - period) + period;
}

}  // namespace sh

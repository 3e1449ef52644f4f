/*
 * Counts frames and their time in LateUpdate; OnGUI turns the count into a rate once more than
 * refreshRate seconds have gathered, then starts again from zero. With refreshRate 0.5, 30 frames
 * give 2 * 30 = 60.
 */
#include "feedback/ShowFPS.h"

#include <cmath>
#include <string>

#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/render/GUI.h"

namespace sh {

void ShowFPS::LateUpdate() {
    frameCount += 1;
    timeCount += Time::deltaTime;
}

void ShowFPS::OnGUI() {
    if (timeCount > refreshRate) {
        fps = static_cast<int>(std::floor((1.0f / refreshRate) * static_cast<float>(frameCount)));
        timeCount = 0.0f;
        frameCount = 0;
    }
    const float w = static_cast<float>(Screen::width);
    const float h = static_cast<float>(Screen::height);
    GUI::Label(Rect(w * 0.9f, h * 0.02f, w * 0.1f, h * 0.1f), std::to_string(fps));
}

}  // namespace sh

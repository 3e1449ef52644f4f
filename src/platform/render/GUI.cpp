/*
 * Keeps the labels of a single frame: adding and reading both empty the list first when
 * Time::frameCount has moved on.
 */
#include "platform/render/GUI.h"

#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"

namespace sh {
namespace {
std::vector<GUI::LabelCall> g_labels;
long g_labelsFrame = -1;

void StartFrameIfNew() {
    if (g_labelsFrame == Time::frameCount) return;
    g_labels.clear();  // keeps its capacity: a steady readout allocates nothing after the first frames
    g_labelsFrame = Time::frameCount;
}
}  // namespace

SH_REGISTER_STATICS(&GUI::ResetState);

void GUI::Label(const Rect& position, std::string_view text) {
    StartFrameIfNew();
    g_labels.push_back({position, std::string(text), color, fontSize});
}

// Reading also checks the frame, so a frame without Label calls yields an empty list instead of
// the previous frame's labels.
const std::vector<GUI::LabelCall>& GUI::labels() {
    StartFrameIfNew();
    return g_labels;
}

void GUI::ResetState() {
    g_labels.clear();
    g_labelsFrame = -1;
    color = Color(1.0f);
    fontSize = 16;
}

}  // namespace sh

/*
 * Fits the goal to the screen by turning pixels into world units, then placing the posts, scaling
 * the bar and sizing the collider. Start fits once, and Update fits again when the screen size
 * differs from the one last recorded. The half-width goes into the static Xmax, which the glove
 * movement and tilt read in their physics steps.
 */
#include "keeper/AutoAdjust.h"

#include <cstdio>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Statics.h"
#include "platform/physics/Collider.h"

namespace sh {
namespace {
std::string VectorText(const Vector3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}
}  // namespace

void AutoAdjust::Start() {
    Fit();
}

void AutoAdjust::Update() {
    if (Screen::width != fittedWidth_ || Screen::height != fittedHeight_) Fit();
}

void AutoAdjust::Fit() {
    // Recorded before the size check, so a zero-sized screen is not tried again each frame; Xmax
    // and the frame then keep their previous values.
    fittedWidth_ = Screen::width;
    fittedHeight_ = Screen::height;
    if (Screen::width <= 0 || Screen::height <= 0) return;  // no screen to fit to
    const float w = static_cast<float>(Screen::width);
    const float h = static_cast<float>(Screen::height);
    Debug::Log("Screen.Height = " + std::to_string(Screen::height));
    Debug::Log("Screen.Width = " + std::to_string(Screen::width));

    // The camera shows 2.7 world units of height in the goal plane.
    const float a = h / 2.7f;
    // At 1920x1080, a is 400 pixels per unit and half is 1920 * 0.45 / 400 = 2.16.
    const float half = w * 0.9f * 0.5f / a;
    Xmax = half;

    if (goalpostL) {
        Vector3 p = goalpostL->transform().position();
        goalpostL->transform().SetPosition(Vector3(-half, p.y, p.z));
    }
    if (goalpostR) {
        Vector3 p = goalpostR->transform().position();
        goalpostR->transform().SetPosition(Vector3(half, p.y, p.z));
    }
    Vector3 barScale(w * 0.8f / a, 1.0f, 1.0f);
    if (goalPostT) goalPostT->transform().SetLocalScale(barScale);
    if (goalCollider) {
        Vector3 size = goalCollider->size();
        // A quarter of the distance between the posts: 1.08 when half is 2.16.
        size.x = w * 0.9f * 0.25f / a;
        goalCollider->SetSize(size);
    }

    Debug::Log("Scale = " + VectorText(goalPostT ? goalPostT->transform().localScale() : barScale));
}

void AutoAdjust::ResetStatics() {
    Xmax = 0.0f;
}

SH_REGISTER_STATICS(&AutoAdjust::ResetStatics);

}  // namespace sh

/*
 * Counts launches, shows the rating dialog when it is due and handles its clicks until an answer
 * is stored. Awake wires the star buttons before Start decides whether to show anything. While the
 * dialog is up, Update passes each release point to Dispatch, which finds the button hit and runs
 * its callback. Showing the dialog switches the UI camera off, and the submit and cancel paths
 * switch it on again, at once or after the thank-you delay.
 */
#include "services/RatingPanel.h"

#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/engine/World.h"
#include "platform/input/ReleasePoint.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "services/ServiceLinks.h"

namespace sh {
namespace {

constexpr const char* kDoneKey = "korvane_rating_done";
constexpr const char* kCountKey = "korvane_rating_play_session_count";

// Looks at the object's state, not at whether the camera itself is enabled, so a camera switched
// off by Show can be found again. Null when no active object has one.
UICamera* FindUICamera() {
    for (const auto& go : World::Current().objects()) {
        if (go->isDestroying() || !go->activeInHierarchy()) continue;
        if (UICamera* cam = go->GetComponent<UICamera>()) return cam;
    }
    return nullptr;
}

}  // namespace

UISprite* RatingButton::image() const {
    return GetComponent<UISprite>();
}

void RatingButton::SetInteractable(bool value) {
    interactable_ = value;
    // The normal alpha is taken once, before the first fade. Later calls scale that value and not
    // the current one, so with 1.0 repeated disabling stays at 0.4 instead of sinking to 0.16.
    if (!alphaKnown_) {
        if (UISprite* s = image()) normalAlpha_ = s->color.a;
        alphaKnown_ = true;
    }
    if (UISprite* s = image()) s->color.a = value ? normalAlpha_ : normalAlpha_ * 0.4f;
}

void RatingPanel::Awake() {
    url = ServiceLinkUrl(ServiceLink::RatingStore);
    buttons.clear();
    if (!buttonGroup) return;
    // The callbacks hold a handle and test it, so a click that arrives after the panel is gone
    // does nothing.
    Handle<RatingPanel> self(this);
    int index = 0;
    // The order of the children sets the rating: the first button gets index 0 and stands for one
    // star.
    for (RatingButton* b : buttonGroup->GetComponentsInChildren<RatingButton>(true)) {
        buttons.emplace_back(b);
        b->onClick = [self, index] {
            if (self) self->ClickButton(index);
        };
        ++index;
    }
}

void RatingPanel::Start() {
    ThirdPlaySessionShowIfNeeded();
}

bool RatingPanel::isRatedAlready() const {
    return PlayerPrefs::GetInt(kDoneKey, 0) == 1;
}

void RatingPanel::SetRatingDone() {
    PlayerPrefs::SetInt(kDoneKey, 1);
}

void RatingPanel::ThirdPlaySessionShowIfNeeded() {
    if (Application::isSimulation()) {
        Debug::Log("Rating: a simulation is no launch; nothing counted, no dialog.");
        return;
    }
    if (isRatedAlready()) {
        Debug::Log("Rating is done. No need to ask for rating again.");
        return;
    }
    // The flag is static, so another panel created in the same session does not count the launch
    // again.
    if (alreadyAccountedForThisPlaySession) return;
    alreadyAccountedForThisPlaySession = true;
    const int count = PlayerPrefs::GetInt(kCountKey, 0) + 1;
    PlayerPrefs::SetInt(kCountKey, count);
    // A stored 2 becomes 3 and shows the dialog. Without an answer the count keeps rising, so each
    // later launch asks again.
    if (count >= 3) Show();
    Debug::Log("Rating::PlaySessionCount: " + std::to_string(count));
}

void RatingPanel::Show() {
    // Clears the last choice before the panel becomes visible. Submit stays disabled until a star
    // is clicked, so Dispatch cannot send a rating of zero.
    Reset();
    if (panel) panel->SetActive(true);
    SetUICameraEnabled(false);
    Analytics::NewDesignEvent("rate:show");
}

void RatingPanel::Reset() {
    howManyStar = 0;
    for (const Handle<RatingButton>& b : buttons) {
        if (b && b->image()) b->image()->color = colorOff;
    }
    if (submitButton) submitButton->SetInteractable(false);
    if (thankYou) thankYou->SetActive(false);
    isSubmitted = false;
}

void RatingPanel::ClickButton(int index) {
    if (isSubmitted) return;
    // Index 2 means three stars: images 0 to 2 take colorOn, the rest colorOff.
    howManyStar = index + 1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] && buttons[i]->image())
            buttons[i]->image()->color = static_cast<int>(i) <= index ? colorOn : colorOff;
    }
    if (submitButton) submitButton->SetInteractable(true);
}

void RatingPanel::SubmitButtonClick() {
    if (isSubmitted) return;
    // Set before anything else, so neither a second submit nor a star click can change the rating
    // while the thank-you is still showing.
    isSubmitted = true;
    Analytics::NewDesignEvent("rate:submit:" + std::to_string(howManyStar) + "star");
    if (howManyStar < 5) {
        if (panel) panel->SetActive(false);
        SetUICameraEnabled(true);
    } else {
        Debug::Log("Url is opened");
        Application::OpenURL(url);
        if (thankYou) thankYou->SetActive(true);
        StartCoroutine(ShowThankYouPanelSoon());
    }
    // Reached for every rating, low ones included, so the dialog does not return at later
    // launches.
    SetRatingDone();
}

Routine RatingPanel::ShowThankYouPanelSoon() {
    co_await WaitForSecondsRealtime(1.0f);
    if (panel) panel->SetActive(false);
    SetUICameraEnabled(true);
}

void RatingPanel::CancelButtonClick() {
    // Cancelling is stored as an answer, just like submitting.
    SetRatingDone();
    if (panel) panel->SetActive(false);
    SetUICameraEnabled(true);
    Analytics::NewDesignEvent("rate:cancelButtonClick");
}

void RatingPanel::OkayThankYouClick() {
    // Hides the panel only; the routine started by a five-star submit switches the camera back on.
    if (panel) panel->SetActive(false);
}

void RatingPanel::SetUICameraEnabled(bool on) {
    if (UICamera* cam = FindUICamera()) cam->SetEnabled(on);
}

void RatingPanel::Update() {
    if (!panel || !panel->activeInHierarchy()) return;
    if (const auto at = ReleasePoint()) Dispatch(at->x, at->y);
}

// The topmost interactable button of the dialog under the release point acts.
void RatingPanel::Dispatch(float screenX, float screenY) {
    const UIRoot* root = UIRoot::For(*panel);
    if (!root) return;
    const Vector2 ui = root->ScreenToUI({screenX, screenY});
    RatingButton* best = nullptr;
    int bestDepth = 0;
    for (RatingButton* b : panel->GetComponentsInChildren<RatingButton>()) {
        const UISprite* image = b->image();
        if (!b->isActiveAndEnabled() || !b->interactable() || !image) continue;
        const Rect r = image->localRect();
        // Two opposite corners of the image are brought into the root's space, where the release
        // point already is. A mirrored button can swap them, for example a.x = 40 and c.x = -40,
        // hence the min and max below.
        const Vector3 a =
            root->transform().InverseTransformPoint(b->transform().TransformPoint({r.x, r.y, 0.0f}));
        const Vector3 c = root->transform().InverseTransformPoint(
            b->transform().TransformPoint({r.xMax(), r.yMax(), 0.0f}));
        if (ui.x < std::min(a.x, c.x) || ui.x > std::max(a.x, c.x) || ui.y < std::min(a.y, c.y) ||
            ui.y > std::max(a.y, c.y))
            continue;
        // The first hit is taken whatever its depth, even a negative one; at equal depth the later
        // child wins.
        if (!best || image->depth >= bestDepth) {
            best = b;
            bestDepth = image->depth;
        }
    }
    if (best && best->onClick) {
        std::function<void()> action = best->onClick;  // the click may rebuild the dialog
        action();
    }
}

void RatingPanel::ResetState() {
    alreadyAccountedForThisPlaySession = false;
}

SH_REGISTER_STATICS(&RatingPanel::ResetState);

}  // namespace sh

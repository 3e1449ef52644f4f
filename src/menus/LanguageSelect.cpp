/*
 * Runs the language overlay while the UI camera is switched off. OnEnable and OnDisable keep the
 * open count and the camera in step, and Update handles the back key first, then passes a release
 * point to Dispatch. Dispatch runs the handler of the option hit. The static count and closing
 * frame let other back key handlers ask whether the key is already taken.
 */
#include "menus/LanguageSelect.h"

#include <algorithm>

#include "menus/GameSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/input/ReleasePoint.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/UIBoxCollider.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UIRoot.h"

namespace sh {

void LanguageSelect::Awake() {
    for (const auto& go : World::Current().objects()) {
        if (go->isDestroying()) continue;
        if (UICamera* cam = go->GetComponent<UICamera>()) {
            uicamera = cam;
            break;
        }
    }
}

void LanguageSelect::OnEnable() {
    // A count, not a flag: closing one selection while another is open still leaves TakesBackKey
    // true.
    ++openCount_;
    if (uicamera) uicamera->SetEnabled(false);
}

void LanguageSelect::OnDisable() {
    --openCount_;
    if (uicamera) uicamera->SetEnabled(true);
}

bool LanguageSelect::TakesBackKey() {
    return openCount_ > 0 || closedByBackKeyFrame_ == Time::frameCount;
}

void LanguageSelect::ResetStatics() {
    openCount_ = 0;
    closedByBackKeyFrame_ = -1;
}

SH_REGISTER_STATICS(&LanguageSelect::ResetStatics);

void LanguageSelect::SetCurrentLanguage(const std::string& languageCode) {
    // A pick of another language goes through the settings, which save it: one saved language.
    GameSettings::Language language;
    // A code that maps to no Language, or to the current one, skips the settings and goes straight
    // to the localization layer.
    if (GameSettings::LanguageOfCode(languageCode, language) && language != GameSettings::currentLanguage) {
        GameSettings::SetLanguage(language);
        return;
    }
    LocalizationManager::SetCurrentLanguageCode(languageCode);
}

void LanguageSelect::Update() {
    // The back key closes the selection like any open dialog.
    if (Input::GetKeyDown(KeyCode::Escape)) {
        // Closing drops the open count within this frame, so the frame number is what still claims
        // the key for a handler that updates later.
        closedByBackKeyFrame_ = Time::frameCount;
        gameObject().SetActive(false);
        return;
    }
    if (const auto at = ReleasePoint()) Dispatch(at->x, at->y);
}

// The topmost of this selection's own click areas under the release point acts.
void LanguageSelect::Dispatch(float screenX, float screenY) {
    const UIRoot* root = UIRoot::For(gameObject());
    if (!root) return;
    const Vector2 ui = root->ScreenToUI({screenX, screenY});
    LanguageSelectOption* best = nullptr;
    int bestDepth = 0;
    for (LanguageSelectOption* option : gameObject().GetComponentsInChildren<LanguageSelectOption>()) {
        const UIBoxCollider* area = option->GetComponent<UIBoxCollider>();
        if (!area || !area->isActiveAndEnabled()) continue;
        const Rect r = area->localRect();
        // Both corners go through world space into the root's space, where ui is measured. The
        // test below takes their min and max because a flip or rotation can swap them.
        const Vector3 a =
            root->transform().InverseTransformPoint(area->transform().TransformPoint({r.x, r.y, 0.0f}));
        const Vector3 b = root->transform().InverseTransformPoint(
            area->transform().TransformPoint({r.xMax(), r.yMax(), 0.0f}));
        if (ui.x < std::min(a.x, b.x) || ui.x > std::max(a.x, b.x) || ui.y < std::min(a.y, b.y) ||
            ui.y > std::max(a.y, b.y))
            continue;
        // The first hit is taken whatever its depth, and on equal depths the later one wins: hits
        // of depth 3, 5 and 5 pick the third.
        if (!best || area->depth() >= bestDepth) {
            best = option;
            bestDepth = area->depth();
        }
    }
    if (best && best->onClick) best->onClick();
}

}  // namespace sh

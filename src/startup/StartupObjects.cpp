/*
 * Holds one-shot setup steps, each run from its component's Awake: analytics, stored flags,
 * language, frame rate, version text, and keeping or removing the object itself. The components
 * share no fields and do not call one another.
 */
#include "startup/StartupObjects.h"

#include "menus/GameSettings.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/UILabel.h"

namespace sh {

void Initialize::Awake() {
    Analytics::NewDesignEvent("GameStart");
    PlayerPrefs::SetInt("HideAdmob", 0);
    PlayerPrefs::SetInt("ShowFirstAD", 0);
}

void InitGA::Awake() {
    Analytics::Initialize();
}

void DoNotDestroy::Awake() {
    DontDestroyOnLoad(&gameObject());
}

// A platform that the switch does not list keeps the object, since `wanted` starts as true. With
// iOS set to false, for example, the object is destroyed on IPhonePlayer, while on Android only
// the Android flag counts.
void PlatformControl::Awake() {
    bool wanted = true;
    switch (Application::platform()) {
        case RuntimePlatform::Android:
            wanted = Android;
            break;
        case RuntimePlatform::IPhonePlayer:
            wanted = iOS;
            break;
        case RuntimePlatform::LinuxPlayer:
            wanted = Linux;
            break;
        case RuntimePlatform::OSXPlayer:
            wanted = Mac;
            break;
        // The Windows player is governed by the WindowsStore flag.
        case RuntimePlatform::WindowsPlayer:
            wanted = WindowsStore;
            break;
    }
    if (!wanted) Destroy(&gameObject());
}

void ApplySavedLanguage::Awake() {
    GameSettings::ApplySavedLanguage();
}

void UnlockFPS::Awake() {
    Application::targetFrameRate = kFrameRate;
}

void VersionDisplay::Awake() {
    if (UILabel* label = GetComponent<UILabel>()) label->text = Application::version();
}

}  // namespace sh

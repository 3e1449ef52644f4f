/*
 * Starts the logo sound, polls it in Update and requests the next scene as soon as nothing is
 * playing.
 */
#include "startup/LogoManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Debug.h"
#include "platform/engine/World.h"

namespace sh {

void LogoManager::Start() {
    if (!myAudio) return;
    myAudio->clip = logoSound;
    myAudio->Play();
}

void LogoManager::Update() {
    if (myAudio && myAudio->isPlaying()) return;
    Debug::Log("Load game scene!");
    SceneManager::LoadScene(nextLevelName);
    // Without this, each further update would request the load again.
    SetEnabled(false);
}

}  // namespace sh

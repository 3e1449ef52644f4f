/*
 * Shows or hides a group of elements as one, with a flag that makes a repeated call do nothing,
 * not even play the sound.
 */
#include "menus/PanelControl.h"

#include "menus/UIElementControl.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"

namespace sh {

void PanelControl::Show() {
    if (_showed) return;
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    for (auto& e : elements) {
        if (e) e->Show();
    }
    _showed = true;
    PlayFlySound();
}

void PanelControl::Hide() {
    if (!_showed) return;
    // The panel's own object stays active; only its elements are told to hide.
    for (auto& e : elements) {
        if (e) e->Hide();
    }
    _showed = false;
    PlayFlySound();
}

void PanelControl::PlayFlySound() {
    AudioSource* source = GetComponent<AudioSource>();
    if (!source) source = &gameObject().AddComponent<AudioSource>();
    source->clip = flySound;
    if (source->isPlaying()) source->Stop();
    source->Play();
}

}  // namespace sh

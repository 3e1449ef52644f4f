#include "ads/AD.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/prefs/PlayerPrefs.h"

namespace sh {

AD* AD::Instance() {
    if (!World::HasCurrent()) return nullptr;
    for (const auto& go : World::Current().objects()) {
        if (go->isDestroying()) continue;
        if (AD* ad = go->GetComponent<AD>()) return ad;
    }
    return nullptr;
}

void AD::RemoveAD() {
    removeAD = true;
    hideAdmob = true;
    PlayerPrefs::SetInt("RemoveAD", 1);
    PlayerPrefs::SetInt("BoughtRemoveAD", 1);
    PlayerPrefs::SetInt("HideAdmob", 1);
}

}  // namespace sh

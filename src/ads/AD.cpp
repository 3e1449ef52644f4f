#include "ads/AD.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"
#include "platform/prefs/PlayerPrefs.h"

namespace sh {
namespace {
Handle<AD> g_instance;
}

AD* AD::Instance() {
    return g_instance.get();
}

void AD::Awake() {
    if (!g_instance) g_instance = this;
}

void AD::OnDestroy() {
    if (g_instance == this) g_instance.reset();
}

void AD::RemoveAD() {
    Debug::Log("---------- AD has been DISABLED with AD.RemoveAD() -------------");
    PlayerPrefs::SetInt("RemoveAD", 1);
    PlayerPrefs::SetInt("BoughtRemoveAD", 1);
    PlayerPrefs::SetInt("HideAdmob", 1);
    removeAD = true;
    hideAdmob = true;
    bannerShowed = false;
}

void AD::ResetStatics() {
    g_instance.reset();
    bannerShowed = false;
    hideAdmob = false;
    removeAD = false;
}

SH_REGISTER_STATICS(&AD::ResetStatics);

}  // namespace sh

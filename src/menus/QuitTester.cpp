#include "menus/QuitTester.h"

#include "ads/AD.h"
#include "platform/engine/Application.h"

namespace sh {

// The quit follows the video's next event (or the next video loaded, when none could be shown).
void QuitTester::DoQuit() {
    AD* ad = AD::Instance();
    if (!ad) {
        Application::Quit();  // no advert manager: nothing to wait for
        return;
    }
    ad->SetExitGameAfterAD(true);
    ad->ShowRewardVideo();
}

}  // namespace sh

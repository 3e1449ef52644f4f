#include "feedback/LoadingBar.h"

#include "platform/audio/AudioSource.h"
#include "platform/ui/UIProgressBar.h"

namespace sh {

void LoadingBar::Update() {
    if (!bar) return;
    if (!source || !source->clip || source->clip->length() <= 0.0f) {
        bar->SetValue(1.0f);
        return;
    }
    // The source's time runs in the clip's own seconds, whatever its pitch.
    bar->SetValue(source->isPlaying() ? source->time() / source->clip->length() : 1.0f);
}

}  // namespace sh

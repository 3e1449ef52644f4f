/*
 * Puts the master volume back to 1 when the statics are reset.
 */
#include "platform/audio/AudioListener.h"

#include "platform/engine/Statics.h"

namespace sh {
namespace {
void ResetListener() {
    AudioListener::volume = 1.0f;
}
}  // namespace
SH_REGISTER_STATICS(ResetListener);
}  // namespace sh

#pragma once
// Pictures drawn in code for the interface: the logo's emblem, the lives' heart and the pause,
// settings and sound icons, registered in the sprite atlas under "Logo/..." and "Icon/...".
#include "platform/render/Texture.h"

namespace sh::icons {

inline constexpr const char* kEmblem = "Logo/Emblem";
inline constexpr const char* kHeart = "Icon/Heart";
inline constexpr const char* kPause = "Icon/Pause";
inline constexpr const char* kSettings = "Icon/Settings";
inline constexpr const char* kSoundOn = "Icon/SoundOn";
inline constexpr const char* kSoundOff = "Icon/SoundOff";

TextureRef Emblem(int size);
TextureRef Heart(int size);
TextureRef Pause(int size);
TextureRef Gear(int size);
TextureRef Speaker(int size, bool on);

// Registers the icons, or the logo's emblem, in the sprite atlas (once per app: the atlas is
// cleared with it). The emblem is the largest picture and only the logo screen shows it.
void Register();
void RegisterEmblem();

}  // namespace sh::icons

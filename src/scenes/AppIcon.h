#pragma once
// The game's icon (a ball in front of a goal on the pitch): drawn at build time for the desktop's
// icon theme and at start for the window, so the two are the same picture.
#include <cstdint>
#include <vector>

namespace sh::icons {

// RGBA, `size` x `size` pixels, first row at the top, not premultiplied.
std::vector<uint8_t> AppIcon(int size);

}  // namespace sh::icons

// libFuzzer entry point for the picture decoder (built by scripts/fuzz).
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/web/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const sh::DecodedPicture p = sh::DecodePicture(std::span<const uint8_t>(data, size));
    if (p && static_cast<int64_t>(p.texture->width) * p.texture->height > sh::PictureLimits::kMaxPixels)
        __builtin_trap();
    if (p) (void)sh::EncodePNG(*p.texture);
    return 0;
}

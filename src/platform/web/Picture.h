#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace sh {

// Pictures that come from outside (web answers, the advert cache): PNG and JPEG only, at most
// kMaxSide pixels each way, which is checked on the header before anything is decoded.
struct PictureLimits {
    static constexpr int kMaxSide = 4096;
    static constexpr int64_t kMaxPixels = 4096LL * 4096LL;
};

struct DecodedPicture {
    TextureRef texture;  // null when it did not decode
    std::string error;   // why, when it did not
    explicit operator bool() const { return texture != nullptr; }
};

DecodedPicture DecodePicture(std::span<const uint8_t> bytes, const std::string& name = "picture");

// The PNG encoding of a texture (empty when it cannot be encoded). The same pixels always give the
// same bytes.
std::vector<uint8_t> EncodePNG(const Texture& texture);

// Whether EncodePNG(a) would match EncodePNG(b) when a's bytes are walked against b's (extra bytes
// of b not looked at), found without encoding either: PNG is lossless and states the size first, so
// equal encodings mean equal size and pixels, and a texture that does not encode gives no bytes,
// which match anything.
bool EncodesLike(const Texture& a, const Texture& b);

// Whether the bytes start with the PNG signature.
bool IsPNGData(std::span<const uint8_t> bytes);

// What a picture request yields when the answer is not a picture that decodes: always the same
// pixels, so two such answers encode to the same bytes.
TextureRef NoPictureTexture();

}  // namespace sh

#pragma once
// Pictures for the web and advert tests, made in memory.
#include <stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/web/Picture.h"

namespace sh::test {

// A w x h PNG whose pixels depend on `seed`, so two seeds give two different pictures.
inline std::string PngBytes(int w, int h, int seed = 0) {
    auto tex = Texture::Generate("t", w, h, [seed](int x, int y) {
        return Color(static_cast<float>((x * 7 + seed * 31) % 256) / 255.0f,
                     static_cast<float>((y * 5 + seed * 17) % 256) / 255.0f, 0.5f, 1.0f);
    });
    const std::vector<uint8_t> png = EncodePNG(*tex);
    return {png.begin(), png.end()};
}

inline std::string JpegBytes(int w, int h) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3, 0);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 13);
    std::string out;
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
        },
        &out, w, h, 3, rgb.data(), 90);
    return out;
}

inline uint32_t Crc32(const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

inline std::string BigEndian32(uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
}

// One PNG chunk: length, type, data and checksum.
inline std::string Chunk(const std::string& type, const std::string& data) {
    return BigEndian32(static_cast<uint32_t>(data.size())) + type + data + BigEndian32(Crc32(type + data));
}

// A PNG signature and header that claim w x h pixels, with no pixels behind them.
inline std::string PngHeaderClaiming(uint32_t w, uint32_t h) {
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           Chunk("IHDR", BigEndian32(w) + BigEndian32(h) + std::string("\x08\x06\x00\x00\x00", 5));
}

}  // namespace sh::test

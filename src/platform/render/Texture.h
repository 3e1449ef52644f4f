#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace sh {

// RGBA8 pixels, first row at the top (as decoders and text rasterisers hand them out). Shared and
// immutable once made; the backend uploads each one once and frees the copy on the GPU with it.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
    bool linearFilter = true;
    bool repeat = false;

    Texture() = default;
    Texture(std::string n, int w, int h, std::vector<uint8_t> rgba);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    Color GetPixel(int x, int y) const;  // y counted from the top; clamped to the edges

    // A one-colour texture, and a texture from a function of (x, y) with y from the top.
    static std::shared_ptr<const Texture> Solid(const Color& color, int w = 1, int h = 1);
    template <class F>
    static std::shared_ptr<const Texture> Generate(std::string name, int w, int h, F&& pixel) {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Color c = pixel(x, y);
                uint8_t* p =
                    &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
                for (int i = 0; i < 4; ++i) p[i] = ToByte(c[i]);
            }
        }
        return std::make_shared<const Texture>(std::move(name), w, h, std::move(rgba));
    }
    static uint8_t ToByte(float v);

    // The backend's handle for the uploaded copy (0: not uploaded yet).
    mutable uint32_t gpuHandle = 0;
    // Set by the backend: told when an uploaded texture goes away.
    static inline void (*onRelease)(uint32_t handle) = nullptr;
};

using TextureRef = std::shared_ptr<const Texture>;

}  // namespace sh

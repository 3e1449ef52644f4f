#pragma once
// A PNG the game saved with --screenshot, read back as 8-bit RGB, top row first.
#include <stb_image.h>

#include <cstddef>
#include <filesystem>
#include <vector>

namespace sh::test {

struct Screenshot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    bool Load(const std::filesystem::path& p) {
        int n = 0;
        unsigned char* data = stbi_load(p.c_str(), &w, &h, &n, 3);
        if (!data) return false;
        rgb.assign(data, data + static_cast<size_t>(w) * h * 3);
        stbi_image_free(data);
        return true;
    }
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};

}  // namespace sh::test

/*
 * Reads a 32-bit-per-pixel X window dump into a tight array of RGB bytes, three per pixel. Load
 * takes the whole file into memory, reads sizes, byte order and colour masks from the header, then
 * converts each pixel; At indexes the result, so it needs a Load that returned true.
 */
#pragma once
// Window dumps taken with xwd, read back as RGB rows (top row first).
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sh {

// An X window dump (xwd) read back as RGB.
struct Dump {
    // Does no bounds check: x must lie in 0..w-1 and y in 0..h-1.
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    bool Load(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), {});
        if (d.size() < 100) return false;
        // Header words are big-endian whatever the pixel byte order is; i counts 4-byte words, so
        // u32(4) starts at byte 16.
        auto u32 = [&](size_t i) {
            return static_cast<uint32_t>(d[i * 4] << 24 | d[i * 4 + 1] << 16 | d[i * 4 + 2] << 8 |
                                         d[i * 4 + 3]);
        };
        const uint32_t headerSize = u32(0), byteOrder = u32(7), bpp = u32(11), stride = u32(12);
        const uint32_t redMask = u32(14), greenMask = u32(15), blueMask = u32(16), ncolors = u32(19);
        w = static_cast<int>(u32(4));
        h = static_cast<int>(u32(5));
        // Pixels follow the header and a colour table of 12 bytes per entry.
        const size_t offset = headerSize + ncolors * 12;
        if (bpp != 32 || d.size() < offset + static_cast<size_t>(stride) * h) return false;
        // Counts the zero bits below a mask, so 0xFF00 gives 8; a zero mask gives 0 instead of
        // looping forever.
        auto shiftOf = [](uint32_t m) {
            int s = 0;
            while (m && !(m & 1)) m >>= 1, ++s;
            return s;
        };
        rgb.resize(static_cast<size_t>(w) * h * 3);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Rows are stride bytes apart, which may be more than w * 4.
                const unsigned char* p = &d[offset + static_cast<size_t>(y) * stride + x * 4];
                uint32_t v = byteOrder == 0
                                 ? (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24)
                                 : (static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
                unsigned char* o = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                o[0] = static_cast<unsigned char>((v & redMask) >> shiftOf(redMask));
                o[1] = static_cast<unsigned char>((v & greenMask) >> shiftOf(greenMask));
                o[2] = static_cast<unsigned char>((v & blueMask) >> shiftOf(blueMask));
            }
        }
        return true;
    }
};

}  // namespace sh

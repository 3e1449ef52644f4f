#pragma once
// Pictures for the web and advert tests, made in memory.
#include <stb_image_write.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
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

// How a generated PNG is laid out.
struct PngShape {
    uint32_t w = 1, h = 1;
    int depth = 8, colour = 6, interlace = 0;
};

// The bytes of filtered rows a picture of this shape needs, counted pixel by pixel over the seven
// interlace passes (or the one plain pass).
inline uint64_t PngRowBytes(const PngShape& s) {
    static const int plain[1][4] = {{0, 0, 1, 1}};
    static const int adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
    const int bits = channels[s.colour] * s.depth;
    uint64_t total = 0;
    for (int p = 0; p < (s.interlace ? 7 : 1); ++p) {
        const int* pass = s.interlace ? adam7[p] : plain[0];
        uint64_t cols = 0, rows = 0;
        for (uint32_t x = pass[0]; x < s.w; x += pass[2]) ++cols;
        for (uint32_t y = pass[1]; y < s.h; y += pass[3]) ++rows;
        if (cols > 0) total += rows * (1 + (cols * bits + 7) / 8);
    }
    return total;
}

// `n` zero bytes (filter "none", every sample 0) deflated in pieces, so a stream that unpacks to
// many MiB never sits in memory unpacked. `raw` leaves out zlib's header and checksum; four zero
// bytes stand where the checksum was, as the decoder reads a little past a stream's end.
inline std::string DeflatedZeros(uint64_t n, bool raw = false) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, raw ? -MAX_WBITS : MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::vector<Bytef> zeros(1 << 16, 0), out(1 << 16);
    std::string packed;
    for (;;) {
        const uint64_t take = std::min<uint64_t>(n, zeros.size());
        n -= take;
        z.next_in = zeros.data();
        z.avail_in = static_cast<uInt>(take);
        const int flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        int ret = Z_OK;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            ret = deflate(&z, flush);
            packed.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0);
        if (ret == Z_STREAM_END) break;
    }
    deflateEnd(&z);
    return raw ? packed + std::string(4, '\0') : packed;
}

// One zlib stream in two parts: `stored` zero bytes in stored (uncompressed) blocks flushed to a
// byte boundary, then `packed` zero bytes compressed hard. The checksum is left as zeros.
inline std::pair<std::string, std::string> DeflatedZerosStoredFirst(size_t stored, uint64_t packed) {
    z_stream z{};
    deflateInit(&z, 0);
    std::vector<Bytef> zeros(stored, 0), out(deflateBound(&z, static_cast<uLong>(stored)) + 64);
    z.next_in = zeros.data();
    z.avail_in = static_cast<uInt>(stored);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FULL_FLUSH);
    deflateEnd(&z);
    // A full flush leaves the stream at a block boundary, where bare deflate can carry on.
    return {std::string(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out), DeflatedZeros(packed, true)};
}

// A PNG of the given shape whose data is `packed`, split into `pieces` data chunks. A "CgBI" chunk
// marks data that is bare deflate.
inline std::string PngWithData(const PngShape& s, const std::string& packed, int pieces = 1, bool cgbi = false) {
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) +
                      Chunk("IHDR", BigEndian32(s.w) + BigEndian32(s.h) +
                                        std::string{static_cast<char>(s.depth), static_cast<char>(s.colour), 0, 0,
                                                    static_cast<char>(s.interlace)});
    if (cgbi) png += Chunk("CgBI", std::string("\x50\x00\x20\x06", 4));
    if (s.colour == 3) png += Chunk("PLTE", std::string(3u << std::min(s.depth, 8), '\x40'));
    const size_t step = packed.size() / pieces + 1;
    for (size_t at = 0; at < packed.size(); at += step) png += Chunk("IDAT", packed.substr(at, step));
    return png + Chunk("IEND", "");
}

}  // namespace sh::test

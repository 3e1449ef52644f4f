#include "platform/web/Picture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cstring>
#include <vector>

#ifdef SAFEHANDS_HAVE_ZLIB
#include <zlib.h>
#endif

namespace sh {
namespace {

bool IsPNG(std::span<const uint8_t> b) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}

bool IsJPEG(std::span<const uint8_t> b) {
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

bool Encodable(const Texture& t) {
    // Four bytes per pixel, multiplied in size_t because the product of two large int sides could
    // overflow.
    return t.width > 0 && t.height > 0 &&
           t.pixels.size() >= static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
}

uint32_t BigEndian(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | static_cast<uint32_t>(b[at + 3]);
}

// Every chunk must lie within the bytes: the decoder sets aside room for the length a chunk claims
// before it looks for the data, so a few hundred bytes could otherwise ask it for gigabytes.
bool PngChunksFit(std::span<const uint8_t> b, std::string& error) {
    size_t at = 8;
    while (at + 8 <= b.size()) {
        const uint64_t length = BigEndian(b, at);
        if (length > b.size() - at - 8 || b.size() - at - 8 - length < 4) {
            error = "the picture does not decode (a chunk of " + std::to_string(length) +
                    " bytes runs past the end of the file)";
            return false;
        }
        const bool end = std::memcmp(b.data() + at + 4, "IEND", 4) == 0;
        at += 12 + static_cast<size_t>(length);
        if (end) break;
    }
    return true;
}

#ifdef SAFEHANDS_HAVE_ZLIB
// The exact size of a PNG's filtered rows: every row of every pass starts with its filter byte.
// Zero when the header is one the decoder refuses anyway.
uint64_t PngFilteredSize(uint32_t w, uint32_t h, int depth, int colour, int interlace) {
    int channels = 0;
    switch (colour) {
        case 0: channels = 1; break;
        case 2: channels = 3; break;
        case 3: channels = 1; break;
        case 4: channels = 2; break;
        case 6: channels = 4; break;
        default: return 0;
    }
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return 0;
    const uint64_t bits = static_cast<uint64_t>(channels) * static_cast<uint64_t>(depth);
    auto rows = [bits](uint64_t pw, uint64_t ph) {
        return pw == 0 || ph == 0 ? 0 : ph * (1 + (pw * bits + 7) / 8);
    };
    if (interlace == 0) return rows(w, h);
    if (interlace != 1) return 0;
    static const uint32_t kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& p : kPass) {
        const uint64_t pw = w > p[0] ? (w - p[0] + p[2] - 1) / p[2] : 0;
        const uint64_t ph = h > p[1] ? (h - p[1] + p[3] - 1) / p[3] : 0;
        total += rows(pw, ph);
    }
    return total;
}

// Calls `each(type, data)` for the chunks up to the end chunk, while it returns true. The chunks are
// known to lie within the bytes (PngChunksFit).
template <typename Each>
void ForEachPngChunk(std::span<const uint8_t> b, Each each) {
    for (size_t at = 8; at + 12 <= b.size();) {
        const size_t length = BigEndian(b, at);
        if (length > b.size() - at - 12) return;
        const uint8_t* type = b.data() + at + 4;
        if (std::memcmp(type, "IEND", 4) == 0 || !each(type, b.subspan(at + 8, length))) return;
        at += 12 + length;
    }
}

// The decoder inflates a PNG's data into a buffer that grows for as long as the stream goes on, so a
// few KiB that unpack to gigabytes would take that much memory. Inflate it first into a small buffer
// that is only counted, and refuse the picture once it passes what the header's size needs. A stream
// that is broken or ends short is left to the decoder, which says why.
bool PngDataFitsItsSize(std::span<const uint8_t> b, std::string& error) {
    if (b.size() < 33 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return true;
    const uint32_t w = BigEndian(b, 16), h = BigEndian(b, 20);
    const uint64_t need = PngFilteredSize(w, h, b[24], b[25], b[28]);
    if (need == 0) return true;
    bool raw = false;  // the decoder reads the data of a picture with a "CgBI" chunk as bare deflate
    ForEachPngChunk(b, [&](const uint8_t* type, std::span<const uint8_t>) {
        raw = std::memcmp(type, "CgBI", 4) == 0;
        return !raw;
    });
    z_stream z{};
    if ((raw ? inflateInit2(&z, -MAX_WBITS) : inflateInit(&z)) != Z_OK) return true;
    Bytef out[16384];
    uint64_t produced = 0;
    bool fits = true;
    ForEachPngChunk(b, [&](const uint8_t* type, std::span<const uint8_t> data) {
        if (std::memcmp(type, "IDAT", 4) != 0) return true;
        z.next_in = const_cast<Bytef*>(data.data());
        z.avail_in = static_cast<uInt>(data.size());
        do {
            z.next_out = out;
            z.avail_out = sizeof out;
            const int ret = inflate(&z, Z_NO_FLUSH);
            produced += sizeof out - z.avail_out;
            if (produced > need) return fits = false;
            if (ret == Z_BUF_ERROR) return true;  // this chunk is used up: on to the next
            if (ret != Z_OK) return false;        // the end of the stream, or a fault the decoder reports
        } while (z.avail_in > 0 || z.avail_out == 0);
        return true;
    });
    inflateEnd(&z);
    if (!fits) {
        error = "the picture's data unpacks to more than its size needs (" + std::to_string(w) + "x" +
                std::to_string(h) + " pixels take " + std::to_string(need) + " bytes)";
    }
    return fits;
}
#else
// Without zlib the decoder alone judges the data.
bool PngDataFitsItsSize(std::span<const uint8_t>, std::string&) {
    return true;
}
#endif

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    // Called by the PNG writer for each piece of output; the context is the vector that EncodePNG
    // is filling.
    out->insert(out->end(), p, p + size);
}

}  // namespace

DecodedPicture DecodePicture(std::span<const uint8_t> bytes, const std::string& name) {
    DecodedPicture out;
    if (bytes.empty()) {
        out.error = "the picture is empty";
        return out;
    }
    if (!IsPNG(bytes) && !IsJPEG(bytes)) {
        out.error = "the answer is not a PNG or JPEG picture";
        return out;
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        out.error = "the picture is too large";
        return out;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (IsPNG(bytes)) {
        if (!PngChunksFit(bytes, out.error)) return out;
        // A PNG says its size in its first chunk; read it ourselves, since the decoder gives a huge
        // picture no clearer reason than "unknown image type".
        if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
            const uint32_t pw = BigEndian(bytes, 16), ph = BigEndian(bytes, 20);
            if (pw > PictureLimits::kMaxSide || ph > PictureLimits::kMaxSide ||
                static_cast<int64_t>(pw) * ph > PictureLimits::kMaxPixels) {
                out.error = "the picture is " + std::to_string(pw) + "x" + std::to_string(ph) +
                            " pixels, more than the game takes";
                return out;
            }
        }
    }
    // The header alone: a picture that claims more pixels than we accept is refused before decoding.
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        const char* why = stbi_failure_reason();
        out.error = std::string("the picture does not decode (") + (why ? why : "unknown") + ")";
        return out;
    }
    if (w <= 0 || h <= 0 || w > PictureLimits::kMaxSide || h > PictureLimits::kMaxSide ||
        static_cast<int64_t>(w) * h > PictureLimits::kMaxPixels) {
        out.error = "the picture is " + std::to_string(w) + "x" + std::to_string(h) +
                    " pixels, more than the game takes";
        return out;
    }
    if (IsPNG(bytes) && !PngDataFitsItsSize(bytes, out.error)) return out;
    int dw = 0, dh = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, length, &dw, &dh, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        out.error = std::string("the picture does not decode (") + (why ? why : "unknown") + ")";
        return out;
    }
    if (dw != w || dh != h) {
        stbi_image_free(pixels);
        out.error = "the picture's size changed while it was decoded";
        return out;
    }
    const size_t size = static_cast<size_t>(dw) * static_cast<size_t>(dh) * 4;
    std::vector<uint8_t> rgba(pixels, pixels + size);
    stbi_image_free(pixels);
    out.texture = std::make_shared<const Texture>(name, dw, dh, std::move(rgba));
    return out;
}

std::vector<uint8_t> EncodePNG(const Texture& texture) {
    // One filter for every row and short matching keep an advert-sized picture to a few
    // milliseconds, at the cost of a slightly larger file.
    stbi_write_force_png_filter = 4;
    // Both settings are globals of stb_image_write and stay in force for later PNG writing in the
    // process.
    stbi_write_png_compression_level = 5;
    std::vector<uint8_t> out;
    if (!Encodable(texture)) return out;
    if (!stbi_write_png_to_func(&AppendBytes, &out, texture.width, texture.height, 4, texture.pixels.data(),
                                texture.width * 4)) {
        // A failed write may already have appended some bytes; an empty result has to keep meaning
        // that nothing was encoded.
        out.clear();
    }
    return out;
}

bool EncodesLike(const Texture& a, const Texture& b) {
    // Asked before b is looked at: a texture without an encoding matches anything, even another
    // one that does not encode.
    if (!Encodable(a)) return true;
    if (!Encodable(b) || a.width != b.width || a.height != b.height) return false;
    const size_t n = static_cast<size_t>(a.width) * static_cast<size_t>(a.height) * 4;
    return std::memcmp(a.pixels.data(), b.pixels.data(), n) == 0;
}

bool IsPNGData(std::span<const uint8_t> bytes) {
    return IsPNG(bytes);
}

TextureRef NoPictureTexture() {
    // A grey and magenta checkerboard: plainly "no picture" wherever it shows up.
    return Texture::Generate("no picture", 8, 8, [](int x, int y) {
        // Integer division makes the squares two pixels wide: (1,1) is magenta, (2,0) grey and
        // (2,2) magenta again.
        return ((x / 2 + y / 2) % 2 == 0) ? Color(1.0f, 0.0f, 1.0f, 1.0f) : Color(0.5f, 0.5f, 0.5f, 1.0f);
    });
}

}  // namespace sh

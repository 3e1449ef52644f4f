/*
 * Splits UTF-8 text into lines and into runs by font, draws each run with SDL_ttf and merges the
 * results into one two-plane texture. Both Render overloads reach Find, which looks in the cache
 * and calls Rasterize on a miss; the one with a memo skips Find while its remembered entry still
 * fits. Rasterize takes its fonts from FacesFor and Sized, which switch a few open fonts to the
 * size wanted. Cache, byte count, frame number and epoch are shared state: a lookup stamps an
 * entry with the current frame, and EndFrame, called once a frame after drawing, uses those stamps
 * to decide what to let go.
 */
#include "platform/render/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/engine/Debug.h"

namespace sh {
namespace {

// Decodes one code point; malformed bytes come out as U+FFFD and are skipped over one at a time.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // The lead byte tells how many bytes follow; -1 marks a byte that cannot start a character. E4
    // B8 AD has a lead of 1110 and so two more: 0xE4 & 0x0F is 4, then 0x138, then 0x4E2D.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra == 0) {
        ++i;
        return c;
    }
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = byte(i + static_cast<size_t>(k));
        // Only the lead byte is skipped here, so the byte that broke the sequence is read afresh:
        // a newline after a cut-off character still ends the line.
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// The alpha of a surface as coverage, converted from SDL_ttf's ARGB to bytes in memory order.
struct Coverage {
    int w = 0, h = 0;
    std::vector<uint8_t> a;
};

// Takes over the surface and frees it on both paths. A null surface, as from a failed render,
// gives an empty coverage, for which Stamp does nothing.
Coverage CoverageOf(SDL_Surface* surface) {
    Coverage cov;
    if (!surface) return cov;
    // SDL_ttf's own format: the alpha read straight from each pixel, with no converted copy.
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_LockSurface(surface) == 0) {
        cov.w = surface->w;
        cov.h = surface->h;
        cov.a.resize(static_cast<size_t>(cov.w) * static_cast<size_t>(cov.h));
        for (int y = 0; y < cov.h; ++y) {
            // Rows are `pitch` bytes apart, which may be more than width * 4, so each row is found
            // from the pitch and not by running on from the last.
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                                static_cast<ptrdiff_t>(y) * surface->pitch);
            for (int x = 0; x < cov.w; ++x) cov.a[static_cast<size_t>(y * cov.w + x)] = static_cast<uint8_t>(row[x] >> 24);
        }
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
        return cov;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return cov;
    cov.w = rgba->w;
    cov.h = rgba->h;
    cov.a.resize(static_cast<size_t>(cov.w) * static_cast<size_t>(cov.h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < cov.h; ++y) {
        const uint8_t* row =
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        // RGBA32 names the order of the bytes in memory, so alpha is the fourth byte on any
        // machine, while ARGB8888 above is a packed 32-bit value with alpha in its top bits.
        for (int x = 0; x < cov.w; ++x) cov.a[static_cast<size_t>(y * cov.w + x)] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return cov;
}

// Lays a coverage into the plane at (x0, y0), clipped to its edges. The larger value wins, so
// where the boxes of neighbouring runs overlap, the empty part of one does not wipe out the
// other's letters.
void Stamp(std::vector<uint8_t>& plane, int planeW, int planeH, const Coverage& c, int x0, int y0) {
    for (int y = 0; y < c.h; ++y) {
        int py = y0 + y;
        if (py < 0 || py >= planeH) continue;
        for (int x = 0; x < c.w; ++x) {
            int px = x0 + x;
            if (px < 0 || px >= planeW) continue;
            uint8_t& dst = plane[static_cast<size_t>(py * planeW + px)];
            dst = std::max(dst, c.a[static_cast<size_t>(y * c.w + x)]);
        }
    }
}

// A stretch of one line drawn with a single face; `cjk` picks the second font.
struct Run {
    std::string text;
    bool cjk;
};

}  // namespace

TextRasterizer::TextRasterizer(std::filesystem::path latin, std::filesystem::path cjk) {
    std::error_code ec;
    bool haveLatin = std::filesystem::is_regular_file(latin, ec);
    bool haveCjk = std::filesystem::is_regular_file(cjk, ec);
    if (haveLatin && haveCjk) {
        latinPath_ = latin;
        cjkPath_ = cjk;
    } else if (haveLatin || haveCjk) {
        // One face draws everything it can; the letters it lacks come out as boxes.
        const auto& found = haveLatin ? latin : cjk;
        const auto& missing = haveLatin ? cjk : latin;
        Debug::LogError("Font file " + missing.string() + " is missing; drawing all text with " +
                        found.string());
        latinPath_ = cjkPath_ = found;
    } else {
        Debug::LogError("Font files " + latin.string() + " and " + cjk.string() +
                        " are missing; text will not be drawn");
        return;
    }
    if (TTF_Init() != 0) {  // counted: every instance starts and quits it once
        Debug::LogError(std::string("SDL_ttf could not start: ") + TTF_GetError() +
                        "; text will not be drawn");
        // Empty paths make hasFonts() false, which keeps every later request away from SDL_ttf.
        latinPath_.clear();
        cjkPath_.clear();
        return;
    }
    ttfStarted_ = true;
}

TextRasterizer::~TextRasterizer() {
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    for (Face* f : {&latinFill_, &latinEdge_, &cjkFill_, &cjkEdge_}) {
        if (f->font) TTF_CloseFont(f->font);
    }
    if (ttfStarted_) TTF_Quit();
}

std::filesystem::path TextRasterizer::CjkFontPath() {
    const char* env = std::getenv("SAFEHANDS_CJK_FONT");
    return env && *env ? std::filesystem::path(env) : std::filesystem::path(kCjkFont);
}

TextRasterizer& TextRasterizer::Shared() {
    static TextRasterizer shared(kLatinFont, CjkFontPath());
    return shared;
}

// Gives the face's font at the size and outline asked for, opening it on first use. The font is
// switched in place, so a pointer handed out earlier for the same face changes with it; letters
// and outline can be used side by side because they have separate faces.
_TTF_Font* TextRasterizer::Sized(Face& face, const std::filesystem::path& path, int pixelSize, int outline) {
    if (face.failed) return nullptr;
    if (!face.font) {
        face.font = TTF_OpenFontIndex(path.c_str(), pixelSize, 0);
        if (!face.font) {
            Debug::LogError("Cannot open font " + path.string() + ": " + TTF_GetError());
            face.failed = true;
            return nullptr;
        }
        face.size = pixelSize;
        face.outline = 0;
    }
    if (face.size != pixelSize || face.outline != outline) {
        // In the order of a font opened at this size and then given its outline, so the letters
        // and metrics come out as they would from a font of its own.
        if (face.outline != 0) TTF_SetFontOutline(face.font, 0);
        if (face.size != pixelSize) TTF_SetFontSize(face.font, pixelSize);
        if (outline != 0) TTF_SetFontOutline(face.font, outline);
        face.size = pixelSize;
        face.outline = outline;
    }
    return face.font;
}

TextRasterizer::Faces TextRasterizer::FacesFor(int pixelSize, int outline, bool withCjk) {
    Faces f;
    if (!hasFonts()) return f;
    const bool oneFont = cjkPath_ == latinPath_;
    Face& latin = outline > 0 ? latinEdge_ : latinFill_;
    Face& cjk = outline > 0 ? cjkEdge_ : cjkFill_;
    f.latin = Sized(latin, latinPath_, pixelSize, outline);
    // With one font file, or when the second is not wanted, both pointers are the same. Rasterize
    // takes equal pointers to mean that there is nothing to split into runs.
    f.cjk = oneFont || !withCjk ? f.latin : Sized(cjk, cjkPath_, pixelSize, outline);
    // Either font stands in for one that would not open, so the two are null only together.
    if (!f.cjk) f.cjk = f.latin;
    if (!f.latin) f.latin = f.cjk;
    return f;
}

// The key is the text, a zero byte, the size and one digit for the effect: "Go" at 24 with Outline
// ends in "242". References to map entries survive later insertions, which lets a memo hold a
// pointer to one.
TextRasterizer::Entry& TextRasterizer::Find(std::string_view utf8, int pixelSize, TextEffect effect) {
    key_.assign(utf8);
    key_.push_back('\0');
    key_.append(std::to_string(pixelSize));
    key_.push_back(static_cast<char>('0' + static_cast<int>(effect)));
    auto it = cache_.find(key_);
    if (it == cache_.end()) {
        Entry e{Rasterize(utf8, pixelSize, effect), 0, std::string(utf8), effect};
        e.result.pixelSize = pixelSize;
        it = cache_.emplace(key_, std::move(e)).first;
        // Results without a texture are cached too, and count for no bytes.
        if (const TextureRef& t = it->second.result.texture) cachedBytes_ += t->pixels.size();
        ++rasterCount_;
    }
    it->second.lastUsed = frame_;
    return it->second;
}

const TextRasterizer::Result& TextRasterizer::Render(std::string_view utf8, int pixelSize,
                                                     TextEffect effect) {
    // The reference stays good until EndFrame drops the entry.
    return Find(utf8, std::clamp(pixelSize, 4, 512), effect).result;
}

// Rounds up to the next step of 4, 5, 6, 7, 8, 10, 11, 13, 16, 19, 23 and so on, so 20 gives 23.
// The list ends in 512 and the size is clamped to that, so the search always finds a step.
int TextRasterizer::SteppedSize(int pixelSize) {
    static const std::vector<int> steps = [] {
        std::vector<int> s;
        for (double v = 4.0; v < 512.0; v *= kStep) {
            const int n = static_cast<int>(std::lround(v));
            if (s.empty() || n > s.back()) s.push_back(n);
        }
        s.push_back(512);
        return s;
    }();
    return *std::lower_bound(steps.begin(), steps.end(), std::clamp(pixelSize, 4, 512));
}

// Asked at 20 in frame 5 and at 21 from frame 6 on, a label gets the image of size 23 in frames 6
// to 15 and the exact 21 from frame 16.
const TextRasterizer::Result& TextRasterizer::Render(Memo& memo, std::string_view utf8, int pixelSize,
                                                     TextEffect effect) {
    pixelSize = std::clamp(pixelSize, 4, 512);
    // Asked at another size than in the frame before (or earlier in this one): the label is changing
    // size. One not drawn for a while starts afresh.
    const bool drawnJustBefore = memo.askedFrame + 1 >= frame_ && memo.askedFrame <= frame_;
    if (!drawnJustBefore) {
        memo.changedFrame = ~uint64_t{0};
    } else if (memo.asked != pixelSize) {
        memo.changedFrame = frame_;
    }
    // The first test is needed for the unset value: subtracting it wraps round to frame_ + 1,
    // which would look like a recent change in the first few frames.
    const bool changing = memo.changedFrame <= frame_ && frame_ - memo.changedFrame < kSettleFrames;
    memo.asked = pixelSize;
    memo.askedFrame = frame_;
    const int size = changing ? SteppedSize(pixelSize) : pixelSize;
    // The epoch is checked before the pointer is followed, since the entry may have been erased.
    Entry* e = memo.epoch == epoch_ ? memo.entry : nullptr;
    if (!(e && e->result.pixelSize == size && e->effect == effect && e->text == utf8)) {
        e = &Find(utf8, size, effect);
        memo.entry = e;
        memo.epoch = epoch_;
    }
    // A memo hit bypasses Find, so the entry is stamped here as well; otherwise EndFrame would
    // drop an image still on screen.
    e->lastUsed = frame_;
    return e->result;
}

void TextRasterizer::EndFrame(int keepFrames) {
    // Erases one entry, keeping the byte count in step and making every memo look its entry up
    // again.
    auto forget = [this](auto it) {
        if (const TextureRef& t = it->second.result.texture) cachedBytes_ -= t->pixels.size();
        ++epoch_;
        return cache_.erase(it);
    };
    if (cachedBytes_ > kCacheBytes) {
        std::vector<std::pair<uint64_t, const std::string*>> idle;
        for (const auto& [key, e] : cache_) {
            // Entries used in this frame are spared, so the cache can stay over its limit when
            // they alone exceed it.
            if (e.lastUsed != frame_) idle.emplace_back(e.lastUsed, &key);
        }
        // Longest unused first. The key pointers stay valid as other entries are erased.
        std::sort(idle.begin(), idle.end());
        for (const auto& [used, key] : idle) {
            if (cachedBytes_ <= kCacheBytes) break;
            forget(cache_.find(*key));
        }
    }
    ++frame_;
    // The sweep by age runs on every 60th call, so an entry may outlive keepFrames: with 300, one
    // last used in frame 10 stays at 300 and goes at 360.
    if (frame_ % 60 != 0) return;
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (frame_ - it->second.lastUsed > static_cast<uint64_t>(keepFrames)) {
            it = forget(it);
        } else {
            ++it;
        }
    }
}

TextRasterizer::Result TextRasterizer::Rasterize(std::string_view utf8, int pixelSize, TextEffect effect) {
    Result out;
    if (utf8.empty() || !hasFonts()) return out;
    // Both effects grow with the letters and are at least one pixel: at size 48 the outline is 4
    // and the shadow 3.
    int outline = effect == TextEffect::Outline ? std::max(1, pixelSize / 12) : 0;
    int shadow = effect == TextEffect::Shadow ? std::max(1, pixelSize / 16) : 0;
    // The letters' face of both fonts: the line's height and baseline come from both, whatever the text.
    const Faces fill = FacesFor(pixelSize, 0, true);
    if (!fill.latin) return out;

    // Lines, each split into runs by which face has the glyphs.
    std::vector<std::vector<Run>> lines(1);
    bool anyCjk = false;
    for (size_t i = 0; i < utf8.size();) {
        size_t start = i;
        uint32_t cp = NextCodePoint(utf8, i);
        if (cp == '\n') {
            lines.emplace_back();
            continue;
        }
        if (cp == '\r') continue;
        bool cjk = fill.cjk != fill.latin && !TTF_GlyphIsProvided32(fill.latin, cp);
        anyCjk = anyCjk || cjk;
        auto& runs = lines.back();
        if (runs.empty() || runs.back().cjk != cjk) runs.push_back({std::string(), cjk});
        // Malformed bytes are replaced by the encoded U+FFFD, so SDL_ttf is not handed the broken
        // ones.
        runs.back().text.append(cp == 0xFFFD ? "\xEF\xBF\xBD" : std::string(utf8.substr(start, i - start)));
    }

    // The outline of the Chinese and Korean font only for text that has their letters.
    const Faces edgeFaces = outline > 0 ? FacesFor(pixelSize, outline, anyCjk) : Faces{};
    const Faces* edge = outline > 0 ? &edgeFaces : nullptr;

    int ascent = std::max(TTF_FontAscent(fill.latin), TTF_FontAscent(fill.cjk));
    // SDL_ttf gives the descent as a negative number below the baseline, hence the sign.
    int descent = std::max(-TTF_FontDescent(fill.latin), -TTF_FontDescent(fill.cjk));
    int lineSkip =
        std::max(ascent + descent, std::max(TTF_FontLineSkip(fill.latin), TTF_FontLineSkip(fill.cjk)));
    std::vector<int> lineWidths;
    int width = 0;
    for (const auto& runs : lines) {
        int w = 0;
        for (const Run& r : runs) {
            int rw = 0, rh = 0;
            TTF_SizeUTF8(r.cjk ? fill.cjk : fill.latin, r.text.c_str(), &rw, &rh);
            w += rw;
        }
        lineWidths.push_back(w);
        width = std::max(width, w);
    }
    int pad = outline + shadow;
    out.pad = pad;
    out.width = width + 2 * pad;
    // The last line needs no gap below it. With ascent 19, descent 5, line skip 28, two lines and
    // pad 2, the height is 56 - 4 + 4 = 56.
    out.height = lineSkip * static_cast<int>(lines.size()) - (lineSkip - ascent - descent) + 2 * pad;
    // Text of nothing but line breaks has a size but no texture.
    if (width == 0) return out;

    size_t count = static_cast<size_t>(out.width) * static_cast<size_t>(out.height);
    std::vector<uint8_t> letters(count, 0), effectPlane(count, 0);
    const SDL_Color white{255, 255, 255, 255};
    for (size_t l = 0; l < lines.size(); ++l) {
        int x = pad + (width - lineWidths[l]) / 2;  // centred lines
        int baseline = pad + static_cast<int>(l) * lineSkip + ascent;
        for (const Run& r : lines[l]) {
            _TTF_Font* font = r.cjk ? fill.cjk : fill.latin;
            Coverage c = CoverageOf(TTF_RenderUTF8_Blended(font, r.text.c_str(), white));
            // A rendered run starts its own font's ascent above the baseline, so subtracting that
            // puts runs of both fonts on the same one.
            int top = baseline - TTF_FontAscent(font);
            Stamp(letters, out.width, out.height, c, x, top);
            if (edge) {
                Coverage o = CoverageOf(
                    TTF_RenderUTF8_Blended(r.cjk ? edge->cjk : edge->latin, r.text.c_str(), white));
                // The outlined image reaches `outline` pixels further out on each side, so it
                // starts that much earlier to sit around the letters; `pad` leaves the room.
                Stamp(effectPlane, out.width, out.height, o, x - outline, top - outline);
            } else if (shadow > 0) {
                Stamp(effectPlane, out.width, out.height, c, x + shadow, top + shadow);
            }
            // Advances by the same measure that gave lineWidths, so the runs fill exactly the
            // width the line was centred by.
            int rw = 0, rh = 0;
            TTF_SizeUTF8(font, r.text.c_str(), &rw, &rh);
            x += rw;
        }
    }
    std::vector<uint8_t> rgba(count * 4);
    for (size_t i = 0; i < count; ++i) {
        rgba[i * 4 + 0] = letters[i];
        rgba[i * 4 + 1] = effectPlane[i];
        rgba[i * 4 + 2] = 0;
        rgba[i * 4 + 3] = std::max(letters[i], effectPlane[i]);
    }
    out.texture = std::make_shared<const Texture>("text", out.width, out.height, std::move(rgba));
    return out;
}

}  // namespace sh

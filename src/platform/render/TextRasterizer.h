#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture.h"

struct _TTF_Font;

namespace sh {

enum class TextEffect { None, Shadow, Outline };

// Turns UTF-8 text into a texture with SDL_ttf. Latin text comes from DejaVu Sans; whatever that
// font lacks (Chinese, Korean) from WenQuanYi Micro Hei, run by run on one shared baseline.
// The texture keeps two coverage planes, so the colours are chosen when drawing and a label is
// rasterised again only when its text (or size or effect) changes:
//   red = the letters, green = their outline or shadow, alpha = either.
class TextRasterizer {
  public:
    static constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    struct Result {
        TextureRef texture;  // null for empty text or when no font could be opened
        int width = 0;       // pixels, effect included
        int height = 0;
        int pad = 0;  // room left around the letters for the effect
        int pixelSize = 0;  // the size it was rasterised at
    };
    struct Entry {
        Result result;
        uint64_t lastUsed = 0;
        std::string text;
        TextEffect effect = TextEffect::None;
    };
    // What a label was given last, kept by the label: the same request finds its image again without
    // a look-up, and tells a label whose size changes from frame to frame (one that grows or shrinks).
    struct Memo {
        Entry* entry = nullptr;
        uint64_t epoch = 0;
        int asked = 0;
        uint64_t askedFrame = ~uint64_t{0};
        uint64_t changedFrame = ~uint64_t{0};  // when it was last asked at another size than before
    };

    TextRasterizer(std::filesystem::path latin = kLatinFont, std::filesystem::path cjk = kCjkFont);
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // The Chinese and Korean font in use: $SAFEHANDS_CJK_FONT when set, else kCjkFont.
    static std::filesystem::path CjkFontPath();
    static constexpr const char* kCjkFontPackage = "fonts-wqy-microhei";

    // The process-wide one that the window draws with.
    static TextRasterizer& Shared();

    // Cached by (text, size, effect): the same request returns the same texture.
    const Result& Render(std::string_view utf8, int pixelSize, TextEffect effect = TextEffect::None);
    // The same for a label that keeps `memo`. While its size changes (it did in the last
    // kSettleFrames frames), the image comes from a few stepped sizes at or above the one asked (see
    // `pixelSize`; drawn scaled down by at most kStep) instead of one rasterisation per size passed
    // through; once the size holds, the image is the one Render gives.
    const Result& Render(Memo& memo, std::string_view utf8, int pixelSize,
                         TextEffect effect = TextEffect::None);
    // The stepped size an image is rasterised at for a changing size.
    static int SteppedSize(int pixelSize);
    static constexpr double kStep = 1.189207115;   // 2^(1/4)
    static constexpr uint64_t kSettleFrames = 10;  // a slow animation changes size every few frames
    // Forgets textures that were not asked for in the last `frames` calls of EndFrame, and, while the
    // cache holds more than `kCacheBytes` of pixels, the longest unused ones that were not asked for
    // in this frame (a label that grows gets a new size every frame).
    void EndFrame(int keepFrames = 300);
    static constexpr size_t kCacheBytes = 4u << 20;
    size_t cachedBytes() const { return cachedBytes_; }

    bool hasFonts() const { return !latinPath_.empty() || !cjkPath_.empty(); }
    int rasterCount() const { return rasterCount_; }  // rasterisations so far (cache misses)
    size_t cacheSize() const { return cache_.size(); }

  private:
    // One open font per file and role, switched to the size (and outline) a text asks for: a font
    // kept open for every size a growing label passes through would hold its tables and glyphs once
    // per size.
    struct Face {
        _TTF_Font* font = nullptr;
        int size = 0;
        int outline = 0;
        bool failed = false;  // could not be opened: said once, not tried again
    };
    struct Faces {
        _TTF_Font* latin = nullptr;
        _TTF_Font* cjk = nullptr;
    };
    _TTF_Font* Sized(Face& face, const std::filesystem::path& path, int pixelSize, int outline);
    Faces FacesFor(int pixelSize, int outline, bool withCjk);
    Result Rasterize(std::string_view utf8, int pixelSize, TextEffect effect);

    Entry& Find(std::string_view utf8, int pixelSize, TextEffect effect);
    std::filesystem::path latinPath_, cjkPath_;
    bool ttfStarted_ = false;
    Face latinFill_, latinEdge_, cjkFill_, cjkEdge_;  // letters, and their outline
    std::unordered_map<std::string, Entry> cache_;
    size_t cachedBytes_ = 0;
    std::string key_;  // reused to build look-up keys without allocating
    uint64_t frame_ = 0;
    uint64_t epoch_ = 1;  // moves on whenever an entry is let go: memos older than it are stale
    int rasterCount_ = 0;
};

}  // namespace sh

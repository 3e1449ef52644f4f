#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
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
    // Forgets textures that were not asked for in the last `frames` calls of EndFrame.
    void EndFrame(int keepFrames = 300);

    bool hasFonts() const { return !latinPath_.empty() || !cjkPath_.empty(); }
    int rasterCount() const { return rasterCount_; }  // rasterisations so far (cache misses)
    size_t cacheSize() const { return cache_.size(); }

  private:
    struct Faces {
        _TTF_Font* latin = nullptr;
        _TTF_Font* cjk = nullptr;
    };
    Faces& FacesFor(int pixelSize, int outline);
    _TTF_Font* OpenLatin(int pixelSize);
    Result Rasterize(std::string_view utf8, int pixelSize, TextEffect effect);

    struct Entry {
        Result result;
        uint64_t lastUsed = 0;
    };
    std::filesystem::path latinPath_, cjkPath_;
    bool ttfStarted_ = false;
    std::map<std::pair<int, int>, Faces> faces_;  // by (size, outline)
    // The Latin font's file, read once: labels that grow or shrink ask for a new size every frame
    // or two, and opening the file again for each costs more than the face itself (in a browser
    // above all, where every file call goes out to JavaScript).
    std::vector<unsigned char> latinBytes_;
    bool latinRead_ = false;
    std::unordered_map<std::string, Entry> cache_;
    std::string key_;  // reused to build look-up keys without allocating
    uint64_t frame_ = 0;
    int rasterCount_ = 0;
};

}  // namespace sh

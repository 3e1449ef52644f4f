#include "platform/render/TextRasterizer.h"

#include <gtest/gtest.h>

#include "platform/engine/Debug.h"

namespace sh {
namespace {

// Columns of the image that hold any letter coverage (the red plane).
std::vector<bool> InkedColumns(const TextRasterizer::Result& r) {
    // Pixels lie row by row, four bytes each: at width 100, x = 3, y = 2 starts at byte (200 + 3)
    // * 4 = 812. One byte above 128 anywhere in a column marks it.
    std::vector<bool> cols(static_cast<size_t>(r.width), false);
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            if (r.texture->pixels[static_cast<size_t>((y * r.width + x) * 4)] > 128)
                cols[static_cast<size_t>(x)] = true;
        }
    }
    return cols;
}

// Counts the rows with ink in columns x0 up to but not including x1. The break makes a row count
// once however many of its pixels are inked; plane picks the byte within the pixel.
int InkRows(const TextRasterizer::Result& r, int x0, int x1, int plane) {
    int rows = 0;
    for (int y = 0; y < r.height; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (r.texture->pixels[static_cast<size_t>((y * r.width + x) * 4 + plane)] > 128) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

TEST(TextRasterizerTest, MixedScriptsShareOneLineAndEveryRunIsInked) {
    TextRasterizer text;
    ASSERT_TRUE(text.hasFonts());
    const auto latin = text.Render("Save", 32);
    const auto mixed = text.Render("Save 扑救 세이브", 32);
    ASSERT_TRUE(mixed.texture);
    EXPECT_GT(mixed.width, latin.width * 2);
    // One line tall, not one line per font.
    EXPECT_LT(mixed.height, latin.height * 3 / 2);
    // Ink in the Chinese and Korean part, right of the Latin word.
    std::vector<bool> cols = InkedColumns(mixed);
    int inkedRight = static_cast<int>(std::count(cols.begin() + latin.width, cols.end(), true));
    EXPECT_GT(inkedRight, mixed.width / 3);
    // CJK glyphs stand about as tall as capitals on the shared baseline, not shifted off the line.
    int capRows = InkRows(mixed, 0, latin.width, 0);
    int cjkRows = InkRows(mixed, latin.width, mixed.width, 0);
    // The tolerance is half the capitals' height: 24 rows of capitals would accept 12 to 36 rows
    // of CJK.
    EXPECT_NEAR(cjkRows, capRows, capRows / 2);
}

TEST(TextRasterizerTest, OutlineAndShadowGoToTheirOwnPlane) {
    TextRasterizer text;
    for (TextEffect effect : {TextEffect::Outline, TextEffect::Shadow}) {
        const auto& r = text.Render("Go", 40, effect);
        ASSERT_TRUE(r.texture);
        EXPECT_GT(r.pad, 0);
        int effectOnly = 0;
        for (size_t i = 0; i < r.texture->pixels.size(); i += 4) {
            // Strong in the effect's byte and nearly empty in the letters' byte: such a pixel
            // belongs to the edge alone.
            if (r.texture->pixels[i + 1] > 200 && r.texture->pixels[i] < 20) ++effectOnly;
        }
        EXPECT_GT(effectOnly, 20) << "the edge shows beside the letters";
    }
    const auto& plain = text.Render("Go", 40);
    for (size_t i = 0; i < plain.texture->pixels.size(); i += 4) ASSERT_EQ(plain.texture->pixels[i + 1], 0);
}

TEST(TextRasterizerTest, RastersOnlyWhenTheTextChanges) {
    TextRasterizer text;
    const TextureRef first = text.Render("1250", 24).texture;
    for (int frame = 0; frame < 100; ++frame) {
        EXPECT_EQ(text.Render("1250", 24).texture, first);
        text.EndFrame();
    }
    EXPECT_EQ(text.rasterCount(), 1);
    text.Render("1260", 24);
    text.Render("1250", 30);
    text.Render("1250", 24, TextEffect::Outline);
    // The first raster plus three more: another text, another size and another effect each count
    // as a new picture.
    EXPECT_EQ(text.rasterCount(), 4);
    // Texts no longer shown are let go after a while.
    for (int frame = 0; frame < 400; ++frame) text.EndFrame(300);
    EXPECT_EQ(text.cacheSize(), 0u);
    // Nothing to draw is not an error.
    EXPECT_FALSE(text.Render("", 24).texture);
    // The bytes ff and fe never occur in valid UTF-8; the text must still give a texture.
    EXPECT_TRUE(text.Render("\xff\xfe broken", 24).texture);
}

// A label that grows passes through a new size every frame: each must come out as it would alone,
// whatever sizes and outlines came before it.
TEST(TextRasterizerTest, SameTextureWhateverSizesCameBefore) {
    struct Case {
        const char* text;
        int size;
        TextEffect effect;
    };
    const Case cases[] = {{"Save", 24, TextEffect::None},
                          {"Save 扑救 세이브", 31, TextEffect::Outline},
                          {"Level 7\nUnlocked", 48, TextEffect::Shadow},
                          {"세이브", 77, TextEffect::Outline},
                          {"Go!", 14, TextEffect::Outline}};
    TextRasterizer used;
    for (int size = 8; size < 90; size += 3) {
        used.Render("Warm 扑救", size, TextEffect::Outline);
        used.Render("up", size + 1);
    }
    for (const Case& c : cases) {
        TextRasterizer alone;
        const auto& a = alone.Render(c.text, c.size, c.effect);
        const auto& b = used.Render(c.text, c.size, c.effect);
        ASSERT_TRUE(a.texture && b.texture) << c.text;
        EXPECT_EQ(a.width, b.width) << c.text;
        EXPECT_EQ(a.height, b.height) << c.text;
        EXPECT_EQ(a.pad, b.pad) << c.text;
        EXPECT_TRUE(a.texture->pixels == b.texture->pixels) << c.text << " at " << c.size;
    }
}

TEST(TextRasterizerTest, GrowingLabelKeepsTheCacheWithinItsBudget) {
    TextRasterizer text;
    const TextureRef menu = text.Render("Main menu", 40).texture;
    for (int size = 60; size < 200; ++size) {
        text.Render("Main menu", 40);  // shown every frame: never let go
        const TextureRef grown = text.Render("LEVEL UP", size, TextEffect::Outline).texture;
        text.EndFrame();
        // Over the budget only by what this frame drew.
        ASSERT_LE(text.cachedBytes(),
                  TextRasterizer::kCacheBytes + menu->pixels.size() + grown->pixels.size())
            << "at " << size;
    }
    EXPECT_EQ(text.Render("Main menu", 40).texture, menu);
    EXPECT_EQ(text.rasterCount(), 1 + (200 - 60));
}

TEST(TextRasterizerTest, MissingFontFallsBackToTheOtherAndSaysWhich) {
    Debug::ClearCapture();
    TextRasterizer text("/nonexistent/DejaVuSans.ttf", TextRasterizer::kCjkFont);
    EXPECT_TRUE(Debug::Contains("Font file /nonexistent/DejaVuSans.ttf is missing; drawing all text with " +
                                std::string(TextRasterizer::kCjkFont)));
    EXPECT_TRUE(text.Render("Save 세이브", 24).texture);

    // With neither font there, Render gives a result without a texture, so callers must check it
    // before use.
    TextRasterizer none("/nonexistent/a.ttf", "/nonexistent/b.ttc");
    EXPECT_FALSE(none.hasFonts());
    EXPECT_FALSE(none.Render("Save", 24).texture);
}

// A label that grows over many frames, fast or slowly (a new size every frame, or every few), is
// rasterised at a few stepped sizes, each at or a little above the size asked; once its size holds,
// it gets the very image an unchanging label gets.
TEST(TextRasterizerTest, ChangingLabelTakesSteppedSizesAndSettlesOnTheExactOne) {
    TextRasterizer text;
    TextRasterizer::Memo memo;
    text.Render(memo, "+25", 20, TextEffect::Outline);
    EXPECT_EQ(text.rasterCount(), 1) << "a label seen for the first time gets its own size";
    text.EndFrame();
    for (int frame = 0; frame < 100; ++frame) {
        const int size = frame < 20 ? 21 + frame : 41 + (frame - 20) / 4;  // 21 to 60
        const auto& r = text.Render(memo, "+25", size, TextEffect::Outline);
        ASSERT_TRUE(r.texture);
        EXPECT_GE(r.pixelSize, size);
        EXPECT_LE(r.pixelSize, std::lround(size * TextRasterizer::kStep) + 1) << "at " << size;
        text.EndFrame();
    }
    EXPECT_LE(text.rasterCount(), 1 + 7) << "sizes 21 to 60 span about 7 steps";
    // Held at 60: the exact image once it has settled, the same texture as an unchanging label's.
    for (uint64_t frame = 0; frame < TextRasterizer::kSettleFrames; ++frame) {
        text.Render(memo, "+25", 60, TextEffect::Outline);
        text.EndFrame();
    }
    const auto& held = text.Render(memo, "+25", 60, TextEffect::Outline);
    EXPECT_EQ(held.pixelSize, 60);
    EXPECT_EQ(held.texture, text.Render("+25", 60, TextEffect::Outline).texture);
    text.EndFrame();
    // Another text or effect through the same memo is never the old image.
    EXPECT_EQ(text.Render(memo, "+30", 60, TextEffect::Outline).texture,
              text.Render("+30", 60, TextEffect::Outline).texture);
    EXPECT_EQ(text.Render(memo, "+30", 60).texture, text.Render("+30", 60).texture);
    // A memo whose image the cache let go asks again instead of using it.
    for (int frame = 0; frame < 400; ++frame) text.EndFrame(300);
    ASSERT_EQ(text.cacheSize(), 0u);
    const int before = text.rasterCount();
    const auto& again = text.Render(memo, "+30", 60);
    ASSERT_TRUE(again.texture);
    EXPECT_EQ(text.rasterCount(), before + 1);
}

}  // namespace
}  // namespace sh

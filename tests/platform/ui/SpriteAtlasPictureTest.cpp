// Pictures drawn in code are drawn when first looked up: registering them draws nothing, and the
// first Find hands out the very picture an eager registration would have.
#include <gtest/gtest.h>

#include <memory>

#include "TestApp.h"
#include "platform/render/Texture.h"
#include "platform/ui/UISpriteAtlas.h"
#include "scenes/Icons.h"

namespace sh {
namespace {

class SpriteAtlasPictureTest : public test::AppTest {};

TEST_F(SpriteAtlasPictureTest, APictureIsDrawnOnceAtItsFirstLookUp) {
    int drawn = 0;
    UISpriteAtlas::SetSize("Test/Dot", 8, 8);
    UISpriteAtlas::SetPicture("Test/Dot", [&drawn] {
        ++drawn;
        return Texture::Solid(Color(1.0f, 0.0f, 0.0f, 1.0f), 2, 2);
    });
    EXPECT_TRUE(UISpriteAtlas::Has("Test/Dot"));
    EXPECT_FALSE(UISpriteAtlas::Has("Test/Missing"));
    EXPECT_EQ(drawn, 0);

    const UISpriteAtlas::Entry* e = UISpriteAtlas::Find("Test/Dot");
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->texture, nullptr);
    EXPECT_EQ(e->texture->width, 2);
    EXPECT_EQ(e->width, 8) << "the size set before is kept";
    const Texture* first = e->texture.get();
    EXPECT_EQ(UISpriteAtlas::Find("Test/Dot")->texture.get(), first);
    EXPECT_EQ(drawn, 1);

    // A picture handed over later wins over one still waiting to be drawn.
    UISpriteAtlas::SetPicture("Test/Later", [&drawn] {
        ++drawn;
        return Texture::Solid(Color(1.0f), 1, 1);
    });
    auto given = Texture::Solid(Color(0.0f, 1.0f, 0.0f, 1.0f), 3, 3);
    UISpriteAtlas::SetTexture("Test/Later", given);
    EXPECT_EQ(UISpriteAtlas::Find("Test/Later")->texture, given);
    EXPECT_EQ(drawn, 1);
}

TEST_F(SpriteAtlasPictureTest, RegisteredIconsAreTheIconsDrawnNow) {
    icons::Register();
    const struct {
        const char* name;
        TextureRef now;
    } cases[] = {{icons::kHeart, icons::Heart(64)},
                 {icons::kPause, icons::Pause(64)},
                 {icons::kSettings, icons::Gear(64)},
                 {icons::kSoundOn, icons::Speaker(64, true)},
                 {icons::kSoundOff, icons::Speaker(64, false)}};
    for (const auto& c : cases) {
        ASSERT_TRUE(UISpriteAtlas::Has(c.name)) << c.name;
        const UISpriteAtlas::Entry* e = UISpriteAtlas::Find(c.name);
        ASSERT_NE(e, nullptr) << c.name;
        ASSERT_NE(e->texture, nullptr) << c.name;
        EXPECT_EQ(e->texture->name, c.now->name);
        EXPECT_EQ(e->texture->width, c.now->width);
        EXPECT_EQ(e->texture->pixels, c.now->pixels) << c.name;
    }
    // Registering again keeps what is there.
    const Texture* heart = UISpriteAtlas::Find(icons::kHeart)->texture.get();
    icons::Register();
    EXPECT_EQ(UISpriteAtlas::Find(icons::kHeart)->texture.get(), heart);
}

}  // namespace
}  // namespace sh

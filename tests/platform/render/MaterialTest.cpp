#include "platform/render/Material.h"

#include <gtest/gtest.h>

namespace sh {
namespace {

// The first properties live inside the material, later ones beside it: a copy must carry both,
// and stay apart from the original.
TEST(MaterialTest, CopiesCarryEveryPropertyAndStayApart) {
    Material m(Color(0.2f, 0.4f, 0.6f, 0.8f), ShaderKind::Transparent);
    m.SetColor("_TintColor", Color(0.5f, 0.5f, 0.5f, 0.25f));
    m.SetColor("_EmissionColor", Color(1.0f, 0.0f, 0.0f, 1.0f));
    m.SetColor("_SpecularTintColor", Color(0.0f, 1.0f, 0.0f, 1.0f));  // a name too long to sit inline

    Material copy;
    copy.SetColor("_Other", Color(0.0f));  // storage already in use is overwritten
    copy = m;
    EXPECT_EQ(copy.shader, ShaderKind::Transparent);
    EXPECT_FALSE(copy.HasProperty("_Other"));
    EXPECT_EQ(copy.color(), Color(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(copy.GetColor("_TintColor"), Color(0.5f, 0.5f, 0.5f, 0.25f));
    EXPECT_EQ(copy.GetColor("_EmissionColor"), Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(copy.GetColor("_SpecularTintColor"), Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(copy.drawColor(), Color(0.2f, 0.4f, 0.6f, 0.8f) * Color(1.0f, 1.0f, 1.0f, 0.5f));

    copy.SetColor("_Color", Color(1.0f));
    copy.SetColor("_EmissionColor", Color(0.0f));
    EXPECT_EQ(m.color(), Color(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Material(m).GetColor("_SpecularTintColor"), Color(0.0f, 1.0f, 0.0f, 1.0f));

    EXPECT_FALSE(Material().HasProperty("_Color"));
    EXPECT_EQ(Material().GetColor("_Missing"), Color(1.0f));
}

}  // namespace
}  // namespace sh

/*
 * Builds the layered look of a button from child sprites and hangs pictures on it. DressButton
 * takes the corner radius from the face sprite already on the button, adds the layers as children
 * and hands the lip and the shadow to a ButtonPress, so face and UIButton belong on the button
 * before the call. ButtonIcon is independent of it and adds one textured child.
 */
#include "scenes/ButtonArt.h"

#include <algorithm>

#include "feedback/ButtonPress.h"
#include "platform/engine/World.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UISprite.h"

namespace sh {
namespace {

UISprite& Layer(World& world, GameObject& button, const char* name, Vector2 size, const Color& color,
                int depth, float radius) {
    GameObject& go = world.CreateObject(name, &button.transform());
    auto& s = go.AddComponent<UISprite>();
    s.kind = UISpriteKind::Rounded;
    s.width = size.x;
    s.height = size.y;
    s.color = color;
    s.depth = depth;
    s.cornerRadius = radius;
    return s;
}

}  // namespace

void DressButton(World& world, GameObject& button, Vector2 size, const Color& color, int depth) {
    auto* face = button.GetComponent<UISprite>();
    // A radius over half the height is cut to a half circle: a face 60 high with radius 40 gives
    // 30. Without a face sprite 18 is used uncapped.
    const float radius = face ? std::min(face->cornerRadius, size.y * 0.5f) : 18.0f;
    // Drawn under the face: created after what shares its depth below, so it stays on top of that.
    UISprite& shadow = Layer(world, button, "Shadow", size + Vector2(4.0f, 2.0f),
                             Color(0.0f, 0.0f, 0.0f, 0.3f), depth - 1, radius + 2.0f);
    UISprite& lip =
        Layer(world, button, "Lip", size, Color(Vector3(color) * 0.55f, color.a), depth - 1, radius);
    // A gloss over the upper half of the face, under the caption.
    UISprite& gloss = Layer(world, button, "Gloss", Vector2(size.x - 2.0f * radius * 0.6f, size.y * 0.42f),
                            Color(1.0f, 1.0f, 1.0f, 0.14f), depth, size.y * 0.2f);
    // For a button 100 high the gloss is 42 high and centred 24 up, so it covers 3 to 45 and stays
    // inside the upper edge at 50.
    gloss.transform().SetLocalPosition(Vector3(0.0f, size.y * 0.24f, 0.0f));
    auto& press = button.AddComponent<ButtonPress>();
    press.button = button.GetComponent<UIButton>();
    press.lip = &lip.gameObject();
    press.shadow = &shadow.gameObject();
    press.Follow();  // at rest from the first frame
}

}  // namespace sh

namespace sh {

GameObject& ButtonIcon(World& world, GameObject& button, const char* sprite, float x, float size, int depth) {
    GameObject& go = world.CreateObject(std::string("Icon ") + sprite, &button.transform());
    go.transform().SetLocalPosition(Vector3(x, 0.0f, 0.0f));
    auto& s = go.AddComponent<UISprite>();
    s.kind = UISpriteKind::Texture;
    s.spriteName = sprite;
    s.width = size;
    s.height = size;
    s.depth = depth;
    return go;
}

}  // namespace sh

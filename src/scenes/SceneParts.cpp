/*
 * Small helpers for the scene builders: one hangs objects under a parent, the other gives an
 * object a styled label.
 */
#include "scenes/SceneParts.h"

namespace sh {

GameObject& Node(World& world, GameObject& parent, const std::string& name, Vector3 pos) {
    GameObject& go = world.CreateObject(name, &parent.transform());
    go.transform().SetLocalPosition(pos);
    return go;
}

UILabel& ShadowLabel(GameObject& go, int fontSize, const Color& color, int depth, float width) {
    auto& l = go.AddComponent<UILabel>();
    l.fontSize = fontSize;
    l.color = color;
    l.depth = depth;
    l.width = width;
    // One line's height: a size of 28 gives 36.4 units.
    l.height = static_cast<float>(fontSize) * 1.3f;
    l.effect = UILabelEffect::Shadow;
    return l;
}

}  // namespace sh

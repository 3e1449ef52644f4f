#include "platform/render/Material.h"

namespace sh {

bool Material::HasProperty(std::string_view name) const {
    for (const auto& [key, value] : colors_) {
        if (key == name) return true;
    }
    return false;
}

Color Material::GetColor(std::string_view name) const {
    for (const auto& [key, value] : colors_) {
        if (key == name) return value;
    }
    return Color(1.0f);
}

void Material::SetColor(std::string_view name, const Color& value) {
    for (auto& [key, stored] : colors_) {
        if (key == name) {
            stored = value;
            return;
        }
    }
    colors_.emplace_back(std::string(name), value);
}

Color Material::drawColor() const {
    Color c = GetColor("_Color");
    if (HasProperty("_TintColor")) c *= GetColor("_TintColor") * 2.0f;
    return c;
}

bool Material::isTransparent() const {
    return shader == ShaderKind::Transparent || shader == ShaderKind::Additive || drawColor().a < 0.999f;
}

}  // namespace sh

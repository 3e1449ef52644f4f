/*
 * Finds colour properties by exact name, searching the inline slots before the overflow list, and
 * derives from them the drawn colour and whether the material counts as transparent.
 */
#include "platform/render/Material.h"

namespace sh {

const Material::Property* Material::Find(std::string_view name) const {
    for (size_t i = 0; i < count_; ++i) {
        if (inline_[i].name == name) return &inline_[i];
    }
    for (const Property& p : more_) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

bool Material::HasProperty(std::string_view name) const {
    return Find(name) != nullptr;
}

Color Material::GetColor(std::string_view name) const {
    const Property* p = Find(name);
    return p ? p->value : Color(1.0f);
}

void Material::SetColor(std::string_view name, const Color& value) {
    if (const Property* p = Find(name)) {
        // Find is const so the getters can share it; this method is not, so its result may be
        // written to.
        const_cast<Property*>(p)->value = value;
    } else if (count_ < kInline) {
        inline_[count_].name.assign(name);
        inline_[count_++].value = value;
    } else {
        more_.push_back({std::string(name), value});
    }
}

Color Material::drawColor() const {
    Color c = GetColor("_Color");
    if (HasProperty("_TintColor")) c *= GetColor("_TintColor") * 2.0f;
    return c;
}

bool Material::isTransparent() const {
    // A "_Color" alpha of 1 with a "_TintColor" alpha of 0.4 gives 0.8, making even a Lit material
    // transparent.
    return shader == ShaderKind::Transparent || shader == ShaderKind::Additive || drawColor().a < 0.999f;
}

}  // namespace sh

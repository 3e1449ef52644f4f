#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace sh {

struct Texture;
using TextureRef = std::shared_ptr<const Texture>;

enum class ShaderKind { Lit, Unlit, Transparent, Additive };

// Colour properties by name ("_Color", "_TintColor") plus a texture; each renderer owns its copy.
// Drawn colour: "_Color" (white when missing) times twice "_TintColor" when present, so a tint of
// 0.5 grey leaves the colour as it is. Lit and Unlit are opaque unless that colour's alpha is below 1;
// Transparent is unlit and blended, Additive is unlit and adds light.
struct Material {
    ShaderKind shader = ShaderKind::Lit;
    TextureRef texture;
    bool doubleSided = false;  // draw back faces too (nets, flat cards seen from both sides)

    Material() = default;
    explicit Material(Color color, ShaderKind kind = ShaderKind::Lit) : shader(kind) {
        SetColor("_Color", color);
    }

    bool HasProperty(std::string_view name) const;
    Color GetColor(std::string_view name = "_Color") const;  // white when missing
    void SetColor(std::string_view name, const Color& value);
    // The shortcut for "_Color".
    Color color() const { return GetColor("_Color"); }
    // The colour the backend draws with, as described above.
    Color drawColor() const;
    bool isTransparent() const;
    void SetColor(const Color& value) { SetColor("_Color", value); }

  private:
    struct Property {
        std::string name;  // the names in use fit the string's own buffer
        Color value;
    };
    // Materials are copied whenever a renderer is made: the usual one or two properties live in
    // the material itself so a copy needs no heap, more go to `more_`.
    static constexpr size_t kInline = 2;
    const Property* Find(std::string_view name) const;

    Property inline_[kInline];
    size_t count_ = 0;  // properties in inline_
    std::vector<Property> more_;
};

}  // namespace sh

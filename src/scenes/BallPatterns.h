#pragma once
// The surface of every ball, as a function of the direction from its centre: the 3D balls paint
// their textures from it and the store's icons draw the same pattern, so an icon and its ball match.
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace sh {

struct Texture;

namespace ballpatterns {

// The colour at unit direction `n` of a ball with `pattern` ("pentagons", "stripes", "stars",
// "panels", "seams", "laces", "bomb", "cross", anything else plain) in `primary` and `secondary`.
Color At(std::string_view pattern, const Vector3& n, const Color& primary, const Color& secondary);

// An equirectangular texture of the pattern for Mesh::Sphere's uvs: u around y from +x toward +z,
// v from the bottom pole to the top one. Edges are smoothed by four samples a texel.
std::shared_ptr<const Texture> MakeTexture(const std::string& name, std::string_view pattern,
                                           const Color& primary, const Color& secondary, int width = 512);

// The texture of the ball named `name`, painted once for the whole run (a scene loaded again, or
// the store after a round, reuses it: painting the classic ball takes a few dozen milliseconds).
std::shared_ptr<const Texture> Painted(const std::string& name, std::string_view pattern,
                                       const Color& primary, const Color& secondary);

}  // namespace ballpatterns
}  // namespace sh

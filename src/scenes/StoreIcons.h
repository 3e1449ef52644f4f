#pragma once
// Small pictures of the store's items, painted in code at start-up like the rest of the art.
#include <string>

#include "platform/engine/Math.h"

namespace sh::storeicons {

struct Kit {
    Color shirt, shorts, skin;
};

// Each registers a picture under `name` in the sprite atlas.
void Ball(const std::string& name, const std::string& pattern, const Color& primary, const Color& secondary,
          const Vector3& stretch);
void Effect(const std::string& name, const Color& from, const Color& to);
void NoEffect(const std::string& name);
void Gloves(const std::string& name, const Color& palm, const Color& thumb);
void Kicker(const std::string& name, const Kit& kit);
void Heart(const std::string& name);
void NoAdverts(const std::string& name);
void Coin(const std::string& name);
// A rounded card: the tab backgrounds.
void Card(const std::string& name, const Color& fill, const Color& edge);

}  // namespace sh::storeicons

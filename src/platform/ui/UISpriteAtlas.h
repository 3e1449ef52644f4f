#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace sh {

struct Texture;
using TextureRef = std::shared_ptr<const Texture>;

// Native sizes (and pictures, when there are any) of the named sprites. Registered while a scene is
// built (the art is generated then); cleared for every new App.
class UISpriteAtlas {
  public:
    struct Entry {
        int width = 0;
        int height = 0;
        TextureRef texture;
    };
    static void SetSize(const std::string& name, int width, int height);
    static void SetTexture(const std::string& name, TextureRef texture);  // keeps or sets the size
    static const Entry* Find(std::string_view name);
    static void Reset();
};

}  // namespace sh

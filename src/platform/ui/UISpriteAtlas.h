#pragma once
#include <functional>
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
        std::function<TextureRef()> draw;  // a picture not drawn yet: Find draws it
    };
    static void SetSize(const std::string& name, int width, int height);
    static void SetTexture(const std::string& name, TextureRef texture);  // keeps or sets the size
    // A picture drawn in code, drawn when it is first looked up: a headless run never draws it.
    static void SetPicture(const std::string& name, std::function<TextureRef()> draw);
    static const Entry* Find(std::string_view name);  // draws a picture still pending
    static bool Has(std::string_view name);           // a picture, drawn or not; draws nothing
    static void Reset();
};

}  // namespace sh

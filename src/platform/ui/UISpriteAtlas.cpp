/*
 * Holds one map from sprite name to size and picture, filled by the Set methods and read through
 * Find. A picture is either a ready texture or a pending draw function, and setting one clears the
 * other. Find turns a pending draw into a texture at the first lookup.
 */
#include "platform/ui/UISpriteAtlas.h"

#include <map>

#include "platform/engine/Statics.h"

namespace sh {
namespace {
std::map<std::string, UISpriteAtlas::Entry, std::less<>>& Entries() {
    static std::map<std::string, UISpriteAtlas::Entry, std::less<>> entries;
    return entries;
}
}  // namespace

void UISpriteAtlas::SetSize(const std::string& name, int width, int height) {
    Entry& e = Entries()[name];
    e.width = width;
    e.height = height;
}

void UISpriteAtlas::SetTexture(const std::string& name, TextureRef texture) {
    Entry& e = Entries()[name];
    e.texture = std::move(texture);
    e.draw = nullptr;
}

void UISpriteAtlas::SetPicture(const std::string& name, std::function<TextureRef()> draw) {
    Entry& e = Entries()[name];
    e.texture = nullptr;
    e.draw = std::move(draw);
}

const UISpriteAtlas::Entry* UISpriteAtlas::Find(std::string_view name) {
    auto it = Entries().find(name);
    if (it == Entries().end()) return nullptr;
    Entry& e = it->second;
    if (e.draw) {
        // Taken out of the entry before it runs, so a draw function that looks up its own name
        // finds nothing pending and does not recurse.
        const auto draw = std::move(e.draw);
        e.draw = nullptr;
        e.texture = draw();
    }
    return &e;
}

bool UISpriteAtlas::Has(std::string_view name) {
    auto it = Entries().find(name);
    return it != Entries().end() && (it->second.texture || it->second.draw);
}

void UISpriteAtlas::Reset() {
    Entries().clear();
}

SH_REGISTER_STATICS(&UISpriteAtlas::Reset);

}  // namespace sh

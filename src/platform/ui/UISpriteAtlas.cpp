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
    Entries()[name].texture = std::move(texture);
}

const UISpriteAtlas::Entry* UISpriteAtlas::Find(std::string_view name) {
    auto it = Entries().find(name);
    return it == Entries().end() ? nullptr : &it->second;
}

void UISpriteAtlas::Reset() {
    Entries().clear();
}

SH_REGISTER_STATICS(&UISpriteAtlas::Reset);

}  // namespace sh

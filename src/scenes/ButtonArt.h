#pragma once
// The look every button of the game shares: a rounded face on a darker lip over a soft shadow,
// with a gloss on its upper half; pressed, it sinks onto the lip.
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace sh {

class World;

void DressButton(World& world, GameObject& button, Vector2 size, const Color& color, int depth);

}  // namespace sh

namespace sh {

// A picture from the sprite atlas on a button, left of its caption (or centred when `x` is 0).
GameObject& ButtonIcon(World& world, GameObject& button, const char* sprite, float x, float size, int depth);

}  // namespace sh

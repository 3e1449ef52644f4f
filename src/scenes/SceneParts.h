#pragma once
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/World.h"
#include "platform/ui/UILabel.h"

namespace sh {

// Pieces the scene builders share.

// An empty object under `parent`, at `pos` in its space.
GameObject& Node(World& world, GameObject& parent, const std::string& name, Vector3 pos = Vector3(0.0f));

// A label `width` across and one line high, with a drop shadow so it reads on any background.
UILabel& ShadowLabel(GameObject& go, int fontSize, const Color& color, int depth, float width);

}  // namespace sh

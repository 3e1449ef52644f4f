#pragma once
#include "platform/engine/Component.h"

namespace sh {

// Marks the child whose label shows the word for owned in place of a product's price.
class OtherTextLabel : public Component {};

}  // namespace sh

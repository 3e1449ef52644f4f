#include "platform/render/UIDrawer.h"

#include "platform/render/GLRenderer.h"

namespace sh {

void UIDrawer::Draw(GLRenderer& gl, int width, int height) {}

}  // namespace sh

#pragma once
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace sh {

// Draws `mesh` with the object's transform and the renderer's own material.
class MeshRenderer : public Renderer {
  public:
    MeshRenderer() = default;
    explicit MeshRenderer(MeshRef m, const Material& mat = Material()) : mesh(std::move(m)) {
        material_ = mat;
    }

    MeshRef mesh;
};

}  // namespace sh

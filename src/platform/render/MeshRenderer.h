#pragma once
#include "platform/render/LazyMesh.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace sh {

// Draws `mesh` with the object's transform and the renderer's own material. Give it a recipe
// (LazyMesh::Of) rather than a made mesh, and a run that never draws never makes it.
class MeshRenderer : public Renderer {
  public:
    MeshRenderer() = default;
    explicit MeshRenderer(LazyMesh m, const Material& mat = Material()) : mesh(std::move(m)) {
        material_ = mat;
    }

    LazyMesh mesh;
};

}  // namespace sh

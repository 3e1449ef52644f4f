#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Material.h"

namespace sh {

// Base of everything drawn in the world: meshes, particle systems, trails. `enabled` hides it.
// Every renderer alive is listed (from construction to destruction) so the backend need not walk
// the objects; whether it draws is decided each frame from isActiveAndEnabled().
class Renderer : public Component {
  public:
    Renderer();
    ~Renderer() override;

    Material& material() { return material_; }
    const Material& material() const { return material_; }
    void SetMaterial(const Material& m) { material_ = m; }

    // Shown only when the renderer is enabled and its object active.
    bool isVisible() const { return isActiveAndEnabled(); }
    // Within one queue (opaque or transparent) a higher order draws later.
    int sortingOrder = 0;

    static const std::vector<Renderer*>& all() { return all_; }

  protected:
    Material material_;

  private:
    static inline std::vector<Renderer*> all_;
    size_t index_ = 0;
};

}  // namespace sh

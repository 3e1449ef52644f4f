#include "platform/render/LazyMesh.h"

namespace sh {

const MeshRef& LazyMesh::ref() const {
    if (!recipe_) return mesh_;
    if (recipe_->make) {
        // Taken out first: the recipe goes once it has run, with whatever it holds.
        auto make = std::move(recipe_->make);
        recipe_->make = nullptr;
        recipe_->mesh = make();
    }
    return recipe_->mesh;
}

}  // namespace sh

#include "platform/render/LazyMesh.h"

namespace sh {

const MeshRef& LazyMesh::ref() const {
    static const MeshRef kNone;
    if (!cell_) return kNone;
    if (cell_->make) {
        // Taken out first: the recipe goes once it has run, with whatever it holds.
        auto make = std::move(cell_->make);
        cell_->make = nullptr;
        cell_->mesh = make();
    }
    return cell_->mesh;
}

}  // namespace sh

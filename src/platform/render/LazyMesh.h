#pragma once
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/render/Mesh.h"

namespace sh {

// A mesh, or the recipe for one, made the first time anything looks at it. A renderer asks only
// when it draws, so a run without a window never makes the art it would never show. Copies share
// one recipe and one result: the balls cloned from a template all draw the same mesh, made once.
class LazyMesh {
  public:
    LazyMesh() = default;
    LazyMesh(std::nullptr_t) {}
    // A mesh already made: held as it is, so a clone of an effect costs no allocation.
    template <class M>
        requires std::is_convertible_v<M, MeshRef>
    LazyMesh(M&& built) : mesh_(std::forward<M>(built)) {}

    // `make` returns the mesh (anything that converts to a MeshRef); it runs at most once.
    template <class F>
        requires std::is_convertible_v<std::invoke_result_t<F&>, MeshRef>
    static LazyMesh Of(F make) {
        LazyMesh m;
        m.recipe_ = std::make_shared<Recipe>();
        m.recipe_->make = [make = std::move(make)]() mutable -> MeshRef { return make(); };
        return m;
    }

    const Mesh* get() const { return ref().get(); }
    const Mesh* operator->() const { return get(); }
    const Mesh& operator*() const { return *get(); }
    const MeshRef& ref() const;
    // A mesh or a recipe is set (a recipe is not run to answer).
    explicit operator bool() const { return recipe_ || mesh_; }
    bool made() const { return !recipe_ || !recipe_->make; }

    friend bool operator==(const LazyMesh& a, const LazyMesh& b) { return a.get() == b.get(); }

  private:
    struct Recipe {
        std::function<MeshRef()> make;  // emptied once it has run
        MeshRef mesh;
    };
    MeshRef mesh_;                    // a mesh given made
    std::shared_ptr<Recipe> recipe_;  // or the recipe shared by every copy
};

}  // namespace sh

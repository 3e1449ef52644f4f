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
    template <class M>
        requires std::is_convertible_v<M, MeshRef>
    LazyMesh(M&& built) : cell_(std::make_shared<Cell>()) {
        cell_->mesh = MeshRef(std::forward<M>(built));
        if (!cell_->mesh) cell_.reset();
    }

    // `make` returns the mesh (anything that converts to a MeshRef); it runs at most once.
    template <class F>
        requires std::is_convertible_v<std::invoke_result_t<F&>, MeshRef>
    static LazyMesh Of(F make) {
        LazyMesh m;
        m.cell_ = std::make_shared<Cell>();
        m.cell_->make = [make = std::move(make)]() mutable -> MeshRef { return make(); };
        return m;
    }

    const Mesh* get() const { return ref().get(); }
    const Mesh* operator->() const { return get(); }
    const Mesh& operator*() const { return *get(); }
    const MeshRef& ref() const;
    // A mesh or a recipe is set (a recipe is not run to answer).
    explicit operator bool() const { return cell_ != nullptr; }
    bool made() const { return cell_ && !cell_->make; }

    friend bool operator==(const LazyMesh& a, const LazyMesh& b) { return a.get() == b.get(); }

  private:
    struct Cell {
        std::function<MeshRef()> make;  // emptied once it has run
        MeshRef mesh;
    };
    std::shared_ptr<Cell> cell_;
};

}  // namespace sh

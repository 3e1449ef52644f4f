#pragma once
#include <functional>
#include <memory>
#include <string>

namespace sh {

class GameObject;

// A template: a name and a builder that fills a fresh root object (at the origin) with its children
// and components. Instantiate runs the builder and only then wakes the new components.
struct Prefab {
    std::string name;
    std::function<void(GameObject& root)> build;
};
using PrefabRef = std::shared_ptr<const Prefab>;

inline PrefabRef MakePrefab(std::string name, std::function<void(GameObject&)> build) {
    return std::make_shared<const Prefab>(Prefab{std::move(name), std::move(build)});
}

}  // namespace sh

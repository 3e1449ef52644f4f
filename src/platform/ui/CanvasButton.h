#pragma once
#include <functional>
#include <vector>

#include "platform/engine/Component.h"

namespace sh {

// The button of the engine's own UI layer: a click on its object's click area runs every listener
// added to `onClick`, in the order they were added.
class CanvasButton : public Component {
  public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;

    void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    void OnClick() override {
        if (!interactable) return;
        auto listeners = onClick;  // a listener may add another
        for (auto& fn : listeners) fn();
    }
};

}  // namespace sh

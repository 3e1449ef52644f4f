/*
 * Clones the glove model selected in DataManager and hangs it under gloveParent; a selection
 * outside the list or an empty slot is logged and leaves no model.
 */
#include "keeper/GlovesManager.h"

#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/World.h"
#include "round/DataManager.h"

namespace sh {

void GlovesManager::Awake() {
    const int index = static_cast<int>(DataManager::gloves);
    if (index < 0 || index >= static_cast<int>(gloves.size()) || !gloves[static_cast<size_t>(index)]) {
        Debug::LogError("GlovesManager: no glove model for selection " + std::to_string(index));
        return;
    }
    GameObject* model = Instantiate(gloves[static_cast<size_t>(index)], Vector3(0.0f), kIdentity);
    if (!model) return;
    if (gloveParent) model->transform().SetParent(&gloveParent->transform());
    // Set after parenting, so the zero is measured from gloveParent, not the world origin.
    model->transform().SetLocalPosition(Vector3(0.0f));
}

}  // namespace sh

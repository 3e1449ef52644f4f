#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Component.h"

namespace sh {

// Keeps one object per identifier for the life of the process; later copies destroy themselves.
class OnlyOneOfThisObject : public Component {
  public:
    // Identifiers are never removed, even when the first holder is gone.
    static inline std::unique_ptr<std::map<std::string, OnlyOneOfThisObject*>> InstanceLookup;

    std::string objectIdentifier;
    bool dontDestroyOnLoad = false;

    void Awake() override;

    static void ResetStatics();
};

}  // namespace sh

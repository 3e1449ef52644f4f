/*
 * Registers the first holder of each identifier in a static map; a later object that wakes with
 * the same identifier destroys itself.
 */
#include "startup/OnlyOneOfThisObject.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/engine/World.h"

namespace sh {

void OnlyOneOfThisObject::Awake() {
    // Created on first use, which also covers the first Awake after ResetStatics has dropped the
    // map.
    if (!InstanceLookup) InstanceLookup = std::make_unique<std::map<std::string, OnlyOneOfThisObject*>>();
    if (InstanceLookup->count(objectIdentifier) != 0) {
        Debug::Log("Only one of this object allow: " + objectIdentifier + " Destroying... " +
                   gameObject().name);
        Destroy(&gameObject());
        return;
    }
    (*InstanceLookup)[objectIdentifier] = this;
    if (dontDestroyOnLoad) DontDestroyOnLoad(&gameObject());
}

void OnlyOneOfThisObject::ResetStatics() {
    InstanceLookup.reset();
}

SH_REGISTER_STATICS(&OnlyOneOfThisObject::ResetStatics);

}  // namespace sh

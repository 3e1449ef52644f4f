#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "scenes/GameScene.h"

namespace sh {

class RatingPanel;

// Keeps the services panel's rows one under the other from the top: a social button that has paid
// and gone leaves no gap in the list.
class ServicesRows : public Component {
  public:
    float top = 0.0f, step = 0.0f;
    std::vector<Handle<GameObject>> rows;
    void LateUpdate() override;
};

// What the services builder made, for the scene and for tests.
struct ServicesSceneObjects {
    Handle<GameObject> services;       // reminders, push start, sharing
    Handle<RatingPanel> rating;        // the rating dialog over the menus
    Handle<GameObject> servicesPanel;  // share, social and link buttons, opened from the main menu
    Handle<GameObject> moreButton;     // the main menu's entry to that panel
    Handle<GameObject> copiedLabel;
};

// The engagement services of the Game scene: the rating dialog, the reminders and the push start,
// sharing, and the panel of share, social and link buttons. Run after BuildMenus.
void BuildServices(World& world, GameSceneRefs& refs);
ServicesSceneObjects BuildServicesWithObjects(World& world, GameSceneRefs& refs);

}  // namespace sh

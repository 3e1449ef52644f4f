/*
 * Queues the ball's removal at start and, when it comes, reports to the current mode's spawner
 * before destroying the ball.
 */
#include "ball/SoccerStatic.h"

#include "ball/SoccerManagerArcade.h"
#include "ball/SoccerManagerEndless.h"
#include "platform/engine/World.h"
#include "round/DataManager.h"

namespace sh {

void SoccerStatic::Start() {
    Invoke("SelfDestroy", kLifetime, [this] { SelfDestroy(); });
}

void SoccerStatic::SelfDestroy() {
    // Must be the very object the spawner listed, since the list is searched by identity.
    GameObject* s = group ? group.get() : &gameObject();
    if (DataManager::mode == GameMode::Arcade)
        SoccerManagerArcade::ReduceLiveSoccer(s);
    else
        SoccerManagerEndless::ReduceLiveSoccer(s);
    Destroy(&gameObject());
}

}  // namespace sh

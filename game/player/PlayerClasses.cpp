#include "game/player/PlayerClasses.h"

#include "game/player/PlayersHolder.h"
#include "game/player/RO888RoboTransformControler.h"
#include "game/player/Rocketbombing.h"

namespace game {

void RegisterPlayerClasses(engine::ClassRegistry& registry) {
    PlayersHolder::Bind(registry);
    RO888RoboTransformControler::Bind(registry);
    Rocketbombing::Bind(registry);
}

void ResetPlayerClassState() {
    PlayersHolder::ResetClassState();
    RO888RoboTransformControler::ResetClassState();
}

}  // namespace game

#include "game/player/PlayerClasses.h"

#include "game/player/PlayersHolder.h"

namespace game {

void RegisterPlayerClasses(engine::ClassRegistry& registry) {
    PlayersHolder::Bind(registry);
}

void ResetPlayerClassState() {
    PlayersHolder::ResetClassState();
}

}  // namespace game

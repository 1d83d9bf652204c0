#include "game/player/PlayersHolder.h"

#include "engine/data/Reflect.h"

namespace game {

engine::Ref<PlayersHolder> PlayersHolder::instance;
int PlayersHolder::civilliansKilled = 0;

void PlayersHolder::ResetClassState() {
    instance = {};
    civilliansKilled = 0;
}

void PlayersHolder::Bind(engine::ClassRegistry& r) {
    engine::Class<PlayersHolder>(r, "PlayersHolder");
}

}  // namespace game

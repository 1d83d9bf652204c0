#include "game/player/PlayersHolder.h"

namespace game {

engine::Ref<PlayersHolder> PlayersHolder::instance;
int PlayersHolder::civilliansKilled = 0;

}  // namespace game

#include "game/GameClasses.h"

namespace game {

void RegisterGameClasses(engine::ClassRegistry&) {}

}  // namespace game

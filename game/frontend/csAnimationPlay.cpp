/*
 * Registers a component with no fields or methods under its name.
 */
#include "game/frontend/csAnimationPlay.h"

#include "engine/data/Reflect.h"

namespace game {

void csAnimationPlay::Bind(engine::ClassRegistry& r) {
    engine::Class<csAnimationPlay>(r, "csAnimationPlay");
}

}  // namespace game

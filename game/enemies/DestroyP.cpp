/*
 * Schedules the removal at start with a constant delay, which is not a bound field.
 */
#include "game/enemies/DestroyP.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"

namespace game {

void DestroyP::Bind(engine::ClassRegistry& r) {
    engine::Class<DestroyP>(r, "DestroyP");
}

void DestroyP::Start() {
    world().Destroy(gameObject(), kLifetime);
}

}  // namespace game

/*
 * Schedules the removal once, at start, so changing `lifeTime` later does not move it.
 */
#include "game/enemies/DestroyObject.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"

namespace game {

void DestroyObject::Bind(engine::ClassRegistry& r) {
    engine::Class<DestroyObject>(r, "DestroyObject").Field("lifeTime", &DestroyObject::lifeTime);
}

void DestroyObject::Start() {
    world().Destroy(gameObject(), lifeTime);
}

}  // namespace game

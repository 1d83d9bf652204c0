/*
 * Registers a component type that has no fields and no behaviour.
 */
#include "game/enemies/TempExlosionDemo.h"

#include "engine/data/Reflect.h"

namespace game {

void TempExlosionDemo::Bind(engine::ClassRegistry& r) {
    engine::Class<TempExlosionDemo>(r, "TempExlosionDemo");
}

}  // namespace game

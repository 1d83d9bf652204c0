/*
 * Registers the class by name alone, with no fields or methods bound.
 */
#include "game/city/WaterHit.h"

#include "engine/data/Reflect.h"

namespace game {

void WaterHit::Bind(engine::ClassRegistry& r) {
    engine::Class<WaterHit>(r, "WaterHit");
}

}  // namespace game

/*
 * Counts down from kLifetime by frame time and destroys the object on the first update that finds
 * the timer used up.
 */
#include "game/enemies/Projectile.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"

namespace game {

void Projectile::Bind(engine::ClassRegistry& r) {
    engine::Class<Projectile>(r, "TimedProjectile");
}

void Projectile::Start() {
    timer = kLifetime;
}

void Projectile::Update() {
    if (timer > 0) {
        timer -= world().time().deltaTime;
    } else {
        world().Destroy(gameObject());
    }
}

}  // namespace game

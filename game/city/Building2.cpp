/*
 * Answers each "Head" hit with a short-lived effect and a sound, and keeps no state, so the
 * reaction can repeat without limit.
 */
#include "game/city/Building2.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "game/city/AudioScript.h"
#include "game/city/CountingRule.h"

namespace game {

void Building2::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject->CompareTag("Head")) return;
    // The height is 0.5 in world units whatever the building's own, so a building at (3, 4, 7)
    // shows the effect at (3, 0.5, 7).
    const engine::Vec3 at(transform().position().x, 0.5f, transform().position().z);
    engine::GameObject& effect = Spawn(*this, BuildingExplosionEffect, at, transform().rotation());
    world().Destroy(effect, 10);
    AudioScript::instance->playHousesounds();
}

void Building2::Bind(engine::ClassRegistry& r) {
    engine::Class<Building2>(r, "Building2")
        .Field("BuildingExplosionEffect", &Building2::BuildingExplosionEffect);
}

}  // namespace game

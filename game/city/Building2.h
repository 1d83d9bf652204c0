#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"

namespace game {

// A building that never falls: every "Head" hit spawns an effect at its foot and plays the
// collapse sound. No points, no count.
class Building2 : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::GameObject> BuildingExplosionEffect;

    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game

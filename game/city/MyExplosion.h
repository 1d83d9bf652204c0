#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/city/Blast.h"

namespace game {

// An explosion that, `ExplosionDelay` seconds after its creation, pushes the bodies within
// `Radius` of its centre with a force that falls off linearly with distance, spins each, and
// then removes itself.
class MyExplosion : public engine::Component {
public:
    using forceDirections = BlastDirection;

    static void Bind(engine::ClassRegistry& registry);

    engine::Vec3 CenterOffset{0, 0, 0};  // world axes
    float ExplosionDelay = 0;            // seconds
    float Radius = 0;                    // > 0
    int DetectLayer = 0;                 // layer mask
    float pushForce = 0;                 // at the centre
    forceDirections forceDirection = forceDirections::Forward;

    void Awake() override;
    void Exlode();
};

}  // namespace game

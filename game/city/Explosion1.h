#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/city/Blast.h"

namespace game {

// An explosion as `MyExplosion`, except that it stays after its blast and that with `Up` it
// only turns towards each body, pushing and spinning nothing.
class Explosion1 : public engine::Component {
public:
    using forceDirections = BlastDirection;

    static void Bind(engine::ClassRegistry& registry);

    engine::Vec3 CenterOffset{0, 0, 0};
    float ExplosionDelay = 0;
    float Radius = 0;  // > 0
    int DetectLayer = 0;
    float pushForce = 0;
    forceDirections forceDirection = forceDirections::Forward;

    void Awake() override;
    void Exlode();
};

}  // namespace game

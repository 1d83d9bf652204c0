#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"

namespace game {

// The ordinary building: each of the first four "Head" hits shakes it for a second through its
// rotation tween and shows `HitEffect` where the hit landed; the fifth brings it down (released,
// mesh collider off, so it sinks through the ground) with three effects, points, the collapse sound
// and the counts.
class Building : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    float Score = 3.5f;
    int AttackingHit = 0;
    engine::Ref<engine::GameObject> BuildingExplosionEffect;
    engine::Ref<engine::GameObject> buildingexplosioneffect2;
    engine::Ref<engine::GameObject> buildingexplosionsffect3;
    engine::Ref<engine::GameObject> HitEffect;     // dust and sparks of a hit; empty: none
    static constexpr float kHitEffectLife = 1.5f;  // seconds the hit's effect object is kept

    void OnCollisionEnter(const engine::Collision& collision) override;
    void BuildingRotation();
    void OFFRotation();

private:
    void Collapse();
    void ShowHit(const engine::Collision& collision);
};

}  // namespace game

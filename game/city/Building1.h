#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"

namespace game {

// A building that may travel a waypoint path and shows on the minimap. It does not shake; the
// fifth "Head" hit brings it down with one effect, hides its marker and stops its mover. It is
// the destructible that counts `completetete2` in game mode 3 and switches `robo1` off in game
// mode 2.
class Building1 : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    // Returns the class-wide fields to their values at app start.
    static void ResetClassState();

    float Score = 3.5f;
    int AttackingHit = 0;
    engine::Ref<engine::GameObject> BuildingExplosionEffect;
    engine::Ref<engine::GameObject> robo1;
    static engine::Ref<Building1> inc;  // the most recently created

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void BuildingRotation() {}
    void OFFRotation() {}

private:
    void Collapse();
};

}  // namespace game

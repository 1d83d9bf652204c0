#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace game {

// On a civilian's ragdoll template: switches the ragdoll on, knocks its spine in the attacker's
// direction for a quarter of a second, and removes the ragdoll 8 s later.
class StairDismount : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    float impactEndTime = 0;
    engine::Ref<engine::Rigidbody> impactTarget;
    engine::Vec3 impact{0, 0, 0};
    int score = 0;
    engine::Ref<engine::Rigidbody> spineobj;

    void do_Ragdoll(engine::Transform& getdirection, float impactforce);
    void getnormal();

    void FixedUpdate() override;
};

}  // namespace game

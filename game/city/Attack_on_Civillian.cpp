/*
 * Reacts to a collision in two steps: the struck civilian's NavMeshMovement starts its ragdoll,
 * then its Rigidbody gets a force built from this object's axes. Objects with other tags are left
 * alone.
 */
#include "game/city/Attack_on_Civillian.h"

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/NavMeshMovement.h"

namespace engine {

// This specialisation must stand before Bind, whose use of the enum field may need it. The names
// follow the enum values 0, 1 and 2, so both lists must change together.
template <>
struct EnumNames<game::Attack_on_Civillian::ForceDirection> {
    static constexpr const char* names[] = {"Forward", "Up_Farward", "Up"};
};

}  // namespace engine

namespace game {

void Attack_on_Civillian::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject& struck = *collision.gameObject;
    if (!struck.CompareTag("Male") && !struck.CompareTag("Female")) return;
    struck.Require<NavMeshMovement>().startragdoll(transform(), pushForce);
    engine::Rigidbody& body = struck.Require<engine::Rigidbody>();
    const engine::Vec3 forward = transform().forward();
    const engine::Vec3 up = transform().up();
    switch (forcedirection) {
        case ForceDirection::Forward:
            body.AddForce(forward * pushForce);
            break;
        case ForceDirection::Up_Farward:
            // With pushForce 10 this gives 10 forward and 5 up.
            body.AddForce(forward * pushForce + up * (pushForce / 2));
            break;
        case ForceDirection::Up:
            body.AddForce(up * pushForce);
            break;
    }
}

void Attack_on_Civillian::Bind(engine::ClassRegistry& r) {
    engine::Class<Attack_on_Civillian>(r, "Attack_on_Civillian")
        .Field("forcedirection", &Attack_on_Civillian::forcedirection)
        .Field("pushForce", &Attack_on_Civillian::pushForce);
}

}  // namespace game

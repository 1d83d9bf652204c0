/*
 * Carries a shot from its launch to its one hit. `Awake` starts the lifetime clock, and the first
 * contact that counts marks the shot spent, destroys it, spawns the effect and then goes to
 * `HitOne` or `Explode`. Both find whom to damage through `DamageReceiver` and deliver it with the
 * named calls, so the receiving classes need not be known here.
 */
#include "engine/packages/Projectile.h"

#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/packages/NamedCalls.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
constexpr const char* kApplyDamage = "ApplyDamage";

// The body's object is asked first, since the collider that touched may sit on a child of the
// projectile.
bool IsProjectile(const Collision& collision) {
    const GameObject* other =
        collision.rigidbody ? &collision.rigidbody->gameObject() : collision.gameObject;
    return other->GetComponent<Projectile>() != nullptr;
}
}  // namespace

void Projectile::Bind(ClassRegistry& registry) {
    Class<Projectile>(registry, "Projectile")
        .Field("damage", &Projectile::damage)
        .Field("lifetime", &Projectile::lifetime)
        .Field("explosive", &Projectile::explosive)
        .Field("blastRadius", &Projectile::blastRadius)
        .Field("blastForce", &Projectile::blastForce)
        .Field("blastMask", &Projectile::blastMask)
        .Field("impactEffect", &Projectile::impactEffect);
}

void Projectile::Awake() {
    // The lifetime is read once, here; changing the field later does not move the end.
    if (lifetime > 0) world().Destroy(gameObject(), lifetime);
}

GameObject* Projectile::DamageReceiver(GameObject& hit, const GameObject* bodyObject) {
    // Climbs from the hit part, so a limb without the operation passes the hit up to its
    // character. The body's own object is still tested before the climb stops there; without a
    // body only the hit object itself is asked.
    for (Transform* t = &hit.transform(); t; t = t->parent()) {
        GameObject& object = t->gameObject();
        if (HasNamedCall(object, kApplyDamage)) return &object;
        if (&object == bodyObject || !bodyObject) return nullptr;
    }
    return nullptr;
}

void Projectile::OnCollisionEnter(const Collision& collision) {
    // One shot can report several contacts, and only the first that counts may deal damage.
    if (spent_) return;
    const Transform* shooter = shooter_.TryGet();
    if (shooter && collision.gameObject->transform().IsChildOf(*shooter)) return;
    // Shots of a fast burst touch each other at the muzzle; that is no hit.
    if (IsProjectile(collision)) return;
    spent_ = true;
    const Vec3 at =
        collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
    // The steps below still use this object, so they rely on `Destroy` leaving it in place until
    // the callback is over.
    world().Destroy(gameObject());
    if (GameObject* effect = impactEffect.TryGet()) {
        world().Instantiate(*effect, at, transform().rotation());
    }
    if (explosive) {
        Explode(at);
    } else {
        HitOne(collision);
    }
}

void Projectile::HitOne(const Collision& collision) {
    const GameObject* bodyObject =
        collision.rigidbody ? &collision.rigidbody->gameObject() : nullptr;
    GameObject* receiver = DamageReceiver(*collision.gameObject, bodyObject);
    if (!receiver) return;
    std::vector<NamedCall> calls;
    FindNamedCalls(*receiver, kApplyDamage, calls);
    CallEach(world(), calls, Arg{damage});
}

void Projectile::Explode(const Vec3& centre) {
    auto* physics = world().Find<PhysicsWorld>();
    if (!physics) return;
    const float radius = std::max(blastRadius, 0.0f);
    std::vector<GameObject*> receivers;
    std::vector<Rigidbody*> bodies;
    for (Collider* collider : physics->OverlapSphere(centre, radius, blastMask)) {
        Rigidbody* body = collider->attachedRigidbody();
        if (body && &body->gameObject() == &gameObject()) continue;  // the projectile itself
        // A body with several colliders in the sphere is listed once, or it would be pushed once
        // for each of them. The receivers below are kept unique for the same reason.
        if (body && std::find(bodies.begin(), bodies.end(), body) == bodies.end()) {
            bodies.push_back(body);
        }
        GameObject* receiver =
            DamageReceiver(collider->gameObject(), body ? &body->gameObject() : nullptr);
        if (receiver &&
            std::find(receivers.begin(), receivers.end(), receiver) == receivers.end()) {
            receivers.push_back(receiver);
        }
    }
    for (Rigidbody* body : bodies) {
        const Vec3 away = body->transform().position() - centre;
        const float distance = glm::length(away);
        // With a radius of 5 and a force of 500, a body 2 metres away gets a falloff of 0.6 and an
        // impulse of 300. The damage does not fall off.
        const float falloff = radius > 0 ? std::max(0.0f, 1 - distance / radius) : 0;
        // A body right at the centre has no direction to normalise, so it goes up instead of
        // dividing by nearly zero.
        const Vec3 direction = distance > 1e-4f ? away / distance : kUp;
        body->AddForce(direction * (blastForce * falloff), ForceMode::Impulse);
    }
    // Gathered before any receiver runs: a receiver may switch off or destroy what it likes.
    std::vector<NamedCall> calls;
    for (GameObject* receiver : receivers)
        FindNamedCalls(*receiver, kApplyDamage, calls);
    CallEach(world(), calls, Arg{damage});
}

}  // namespace engine

#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"

namespace engine {

// A shot of a WeaponLauncher, on a template that carries a Rigidbody. Its first contact ends it:
// a plain projectile calls "ApplyDamage"(damage) by name on the components of the object it hit
// that register that operation; an explosive one calls it once on every object with that
// operation within `blastRadius` and pushes every body there away from the blast. Either way it
// is then destroyed; unspent, it is destroyed when its lifetime runs out.
class Projectile : public Component {
public:
    static void Bind(ClassRegistry& registry);

    int damage = 10;               // hit points taken per hit, >= 0
    float lifetime = 5;            // seconds from launch; <= 0 = until it hits something
    bool explosive = false;        // damage over `blastRadius` instead of to the hit object
    float blastRadius = 5;         // metres, >= 0
    float blastForce = 500;        // newton-seconds at the centre, falling to 0 at the radius
    int blastMask = -1;            // layers the blast reaches (bit i = layer i)
    Ref<GameObject> impactEffect;  // optional template spawned where it hits

    // The shooter's hierarchy: contacts with it do not count as hits (a shot leaves from inside
    // the shooter's own colliders). Set by the launcher.
    void SetShooter(Transform* root) { shooter_ = root; }
    bool spent() const { return spent_; }

    void Awake() override;
    void OnCollisionEnter(const Collision& collision) override;

    // The object that takes the damage of a hit on `collider`'s object: the first object from
    // there up to its body's object that registers "ApplyDamage", or null.
    static GameObject* DamageReceiver(GameObject& hit, const GameObject* bodyObject);

private:
    void HitOne(const Collision& collision);
    void Explode(const Vec3& centre);

    Ref<Transform> shooter_;
    bool spent_ = false;
};

}  // namespace engine

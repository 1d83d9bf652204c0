#include "game/city/MyExplosion.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/city/Blast.h"

namespace game {

void MyExplosion::Awake() {
    Invoke("Exlode", ExplosionDelay);
}

void MyExplosion::Exlode() {
    if (!RefuseRadius(*this, Radius)) {
        const engine::Vec3 centre = transform().position() + CenterOffset;
        ForEachBodyInBlast(*this, centre, Radius, DetectLayer,
                           [&](engine::Rigidbody& body, engine::Collider& collider, float falloff) {
                               const float push = falloff * pushForce;
                               engine::Vec3 force;
                               switch (forceDirection) {
                                   case forceDirections::Forward:
                                       force = transform().forward() * push;
                                       break;
                                   case forceDirections::Up:
                                       force = transform().up() * push;
                                       break;
                                   case forceDirections::Forward_Up:
                                       force = transform().forward() * push +
                                               transform().up() * (push * 0.5f);
                                       break;
                                   default:
                                       return;
                               }
                               body.AddForce(force);
                               body.AddRelativeTorque(collider.transform().forward() * 100.0f);
                           });
    }
    world().Destroy(gameObject());
}

}  // namespace game

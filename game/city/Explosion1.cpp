#include "game/city/Explosion1.h"

#include "engine/core/GameObject.h"
#include "game/city/Blast.h"

namespace game {

void Explosion1::Awake() {
    Invoke("Exlode", ExplosionDelay);
}

void Explosion1::Exlode() {
    if (RefuseRadius(*this, Radius)) return;
    const engine::Vec3 centre = transform().position() + CenterOffset;
    ForEachBodyInBlast(*this, centre, Radius, DetectLayer,
                       [&](engine::Rigidbody& body, engine::Collider& collider, float falloff) {
                           const float push = falloff * pushForce;
                           engine::Vec3 force;
                           switch (forceDirection) {
                               case forceDirections::Forward:
                                   force = transform().forward() * push;
                                   break;
                               case forceDirections::Forward_Up:
                                   force = transform().forward() * push +
                                           transform().up() * (push * 0.5f);
                                   break;
                               default:
                                   return;  // Up turns towards the body and pushes nothing
                           }
                           body.AddForce(force);
                           body.AddRelativeTorque(collider.transform().forward() * 100.0f);
                       });
}

}  // namespace game

/*
 * Waking starts a timer that calls Exlode by its registered name; Exlode pushes the surrounding
 * bodies and then destroys its own object. Because of that ending, one instance serves for one
 * blast.
 */
#include "game/city/MyExplosion.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "game/city/Blast.h"

namespace game {

void MyExplosion::Awake() {
    Invoke("Exlode", ExplosionDelay);
}

void MyExplosion::Exlode() {
    // A refused radius skips only the pushing, not the removal below, so a badly set explosion
    // does not linger in the scene.
    if (!RefuseRadius(*this, Radius)) {
        const engine::Vec3 centre = transform().position() + CenterOffset;
        ForEachBodyInBlast(*this, centre, Radius, DetectLayer,
                           [&](engine::Rigidbody& body, engine::Collider& collider, float falloff) {
                               // Falloff scales the strength before the direction is chosen: with
                               // a pushForce of 80, a body at falloff 0.5 is pushed with 40.
                               PushBody(
                                   body, collider,
                                   BlastForce(transform(), forceDirection, falloff * pushForce));
                           });
    }
    world().Destroy(gameObject());
}

void MyExplosion::Bind(engine::ClassRegistry& r) {
    engine::Class<MyExplosion>(r, "MyExplosion")
        .Field("CenterOffset", &MyExplosion::CenterOffset)
        .Field("ExplosionDelay", &MyExplosion::ExplosionDelay)
        .Field("Radius", &MyExplosion::Radius,
               engine::Positive("the blast's falloff divides by it"))
        .Field("DetectLayer", &MyExplosion::DetectLayer)
        .Field("pushForce", &MyExplosion::pushForce)
        .Field("forceDirection", &MyExplosion::forceDirection)
        .Method("Exlode", &MyExplosion::Exlode);
}

}  // namespace game

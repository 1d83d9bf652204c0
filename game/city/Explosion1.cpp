/*
 * Runs a blast in two steps: waking starts a timer, and the timer calls Exlode, which pushes the
 * bodies found around an offset centre. The timer finds Exlode by the string registered in Bind.
 */
#include "game/city/Explosion1.h"

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "game/city/Blast.h"

namespace game {

void Explosion1::Awake() {
    Invoke("Exlode", ExplosionDelay);
}

void Explosion1::Exlode() {
    // A refused radius ends the blast before the search, whose falloff divides by it.
    if (RefuseRadius(*this, Radius)) return;
    // The offset is added in world axes, so turning the object does not move the centre round it.
    const engine::Vec3 centre = transform().position() + CenterOffset;
    ForEachBodyInBlast(*this, centre, Radius, DetectLayer,
                       [&](engine::Rigidbody& body, engine::Collider& collider, float falloff) {
                           // Up turns towards the body and pushes nothing
                           if (forceDirection == forceDirections::Up) return;
                           // The strength is scaled before the direction is applied: a pushForce
                           // of 200 at a falloff of 0.25 gives 50.
                           PushBody(body, collider,
                                    BlastForce(transform(), forceDirection, falloff * pushForce));
                       });
}

void Explosion1::Bind(engine::ClassRegistry& r) {
    engine::Class<Explosion1>(r, "Explosion1")
        .Field("CenterOffset", &Explosion1::CenterOffset)
        .Field("ExplosionDelay", &Explosion1::ExplosionDelay)
        .Field("Radius", &Explosion1::Radius, engine::Positive("the blast's falloff divides by it"))
        .Field("DetectLayer", &Explosion1::DetectLayer)
        .Field("pushForce", &Explosion1::pushForce)
        .Field("forceDirection", &Explosion1::forceDirection)
        .Method("Exlode", &Explosion1::Exlode);
}

}  // namespace game

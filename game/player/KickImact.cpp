/*
 * Turns the touch of a kick's trigger collider into a shove, damage, sparks and a sound.
 * OnTriggerEnter does this for tagged cars that have a rigidbody, while Update watches the kick
 * clip. Both end in Disarm, so the collider stays off until something enables it again.
 */
#include "game/player/KickImact.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/DamageManager.h"

namespace game {

void KickImact::Bind(engine::ClassRegistry& r) {
    engine::Class<KickImact>(r, "KickImact").Field("sparks", &KickImact::sparks);
}

void KickImact::Update() {
    auto& animator = transform().root().gameObject().Require<engine::Animator>();
    // Ends a kick that met nothing, so that the leg cannot hit a car while it swings back.
    if (animator.IsInState("KB_p_MidKickFront_R") && animator.GetNormalizedTime() > kKickEnd) {
        Disarm();
    }
}

void KickImact::OnTriggerEnter(engine::Collider& col) {
    engine::GameObject& car = col.gameObject();
    const bool traffic = car.CompareTag("TrafficCar");
    if (!traffic && !car.CompareTag("PoliceCar")) return;
    auto* body = car.GetComponent<engine::Rigidbody>();
    // A car without a rigidbody is passed over and leaves the box armed.
    if (!body) return;
    const engine::Transform& root = transform().root();
    if (traffic) {
        body->AddForce(root.forward() * 150000000.0f + root.up() * 1750000.0f);
        body->AddRelativeTorque(col.transform().forward() * 100000.0f);
    } else {
        // A kinematic body does not respond to forces, so the police car is made dynamic before
        // the push.
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
        body->AddForce(root.forward() * 6000000.0f + root.up() * 900000.0f);
        body->AddRelativeTorque(col.transform().forward() * 1000000.0f);
    }
    if (auto* damage = car.GetComponent<DamageManager>()) damage->ApplyDamage(kKickDamage);
    if (engine::GameObject* effect = sparks.TryGet()) {
        engine::GameObject& shown =
            world().Instantiate(*effect, transform().position(), transform().rotation());
        // Switching the copy on lets the template itself stay inactive.
        shown.SetActive(true);
        world().Destroy(shown, kSparksSeconds);
    }
    Disarm();
    if (auto* sound = gameObject().GetComponent<engine::AudioSource>()) sound->Play();
}

void KickImact::Disarm() {
    gameObject().Require<engine::Collider>().SetEnabled(false);
}

}  // namespace game

/*
 * Drives a police car to its target and turns it into a parked one. Each Update measures the
 * distance, checks inside the stopping radius whether the car has stood still since the last
 * frame, and renews the chase. A standstill opens the door and lets the policeman out, and the
 * following Update parks the car.
 */
#include "game/enemies/PoliceCar.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/PoliceAISpawner.h"
#include "game/enemies/PoliceManAI.h"

namespace game {

void PoliceCar::Bind(engine::ClassRegistry& r) {
    engine::Class<PoliceCar>(r, "PoliceCar")
        .Field("Target", &PoliceCar::Target)
        .Field("navAgent", &PoliceCar::navAgent)
        .Field("CarAnim", &PoliceCar::CarAnim)
        .Field("TargetDistance", &PoliceCar::TargetDistance)
        .Field("PoliceMan", &PoliceCar::PoliceMan)
        .Field("SpawnPoint", &PoliceCar::SpawnPoint)
        .Field("PAIS", &PoliceCar::PAIS);
}

void PoliceCarAI::Bind(engine::ClassRegistry& r) {
    engine::Class<PoliceCarAI>(r, "PoliceCarAI");
}

void PoliceCar::Update() {
    if (StopThisNonsense || Struck()) {
        Park();
        return;
    }
    const engine::Vec3 here = transform().position();
    distance = glm::distance(here, Target->position());
    bool inside = false;
    if (distance < TargetDistance) {
        ReachedOnce = true;
        inside = true;
    } else if (distance > TargetDistance) {
        // A distance exactly equal to TargetDistance keeps the previous answer. With a radius of
        // 10, 9.5 is inside, 10.5 is outside, and 10 counts as inside only if the car was inside
        // before.
        ReachedOnce = false;
    } else {
        inside = ReachedOnce;
    }
    if (inside) StopCheck();
    if (engine::NavMeshAgent* agent = navAgent.TryGet()) {
        chase_.Follow(*agent, Target->position(), world().time().time);
    }
    // Written after StopCheck has run, so that StopCheck compares with the position of the
    // previous frame.
    PrevPos = here;
}

void PoliceCar::StopCheck() {
    // The comparison is exact: the slightest movement since the last frame puts off the stop.
    if (glm::distance(PrevPos, transform().position()) != 0) return;
    StopThisNonsense = true;
    CarAnim->SetTrigger("Open");
    LetOut();
}

void PoliceCar::LetOut() {
    engine::Transform& door = *SpawnPoint;
    engine::GameObject& man = world().Instantiate(*PoliceMan, door.position(), door.rotation());
    auto& kickStart = man.Require<PoliceManKickStart>();
    kickStart.Target = Target;
    kickStart.SetOriginCar(*this);
    PoliceAISpawner* spawner = PAIS.TryGet();
    if (PoliceManAI* ai = kickStart.PolicManAi.TryGet()) {
        // A car without a spawner still lets its policeman out; he then has no list to leave and
        // no count to lower.
        ai->PAIS = spawner;
        if (spawner) spawner->PoliceManAIs.Add(ai);
    }
}

void PoliceCar::Park() {
    if (engine::NavMeshAgent* agent = navAgent.TryGet()) world().Destroy(*agent);
    if (PoliceAISpawner* spawner = PAIS.TryGet()) spawner->Forget(*this);
    // Only this behaviour is removed; the car object itself stays in the world.
    world().Destroy(*this);
}

bool PoliceCar::Struck() const {
    auto* body = gameObject().GetComponent<engine::Rigidbody>();
    // A car without a body never counts as struck, and a driving car's body has to be kinematic or
    // it parks at once.
    return body && !body->isKinematic();
}

}  // namespace game

/*
 * Ties a car to the traffic system while it is enabled and swaps it for a free physics body on
 * request; the driving itself is done by the system, which writes this car's private state.
 */
#include "engine/packages/TrafficCar.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/packages/TrafficLane.h"
#include "engine/packages/TrafficSystem.h"

namespace engine {

void TrafficCar::Bind(ClassRegistry& registry) {
    Class<TrafficCar>(registry, "TrafficCar")
        .Field("ReplacementBody", &TrafficCar::ReplacementBody)
        .Field("lane", &TrafficCar::lane)
        .Field("speed", &TrafficCar::speed)
        .Field("acceleration", &TrafficCar::acceleration)
        .Field("braking", &TrafficCar::braking)
        .Field("length", &TrafficCar::length)
        .Field("gap", &TrafficCar::gap)
        .Field("probeDistance", &TrafficCar::probeDistance)
        .Field("probeHeight", &TrafficCar::probeHeight)
        .Field("obstacleMask", &TrafficCar::obstacleMask)
        .Method("SwapInReplacement", &TrafficCar::SwapInReplacement);
}

void TrafficCar::OnEnable() {
    if (auto* traffic = world().Find<TrafficSystem>()) {
        // This only queues the car; it gets its lane at the system's next fixed step.
        traffic->AddCar(*this);
    } else {
        world().log().Warning("TrafficCar on " + gameObject().Path() +
                              ": the world has no traffic system; the car stays where it is");
    }
}

void TrafficCar::OnDisable() {
    // Null when enabling found no traffic system.
    if (system_) system_->RemoveCar(*this);
}

float TrafficCar::distanceAlong() const {
    // On a loop `along_` may run past the end until the next step: 101.5 on a 100 metre lane reads
    // as 1.5.
    return joined_ ? joined_->Wrap(along_) : along_;
}

GameObject& TrafficCar::SwapInReplacement() {
    // `ReplacementBody` must be set before this is called.
    GameObject& original = *ReplacementBody;
    const Transform& self = transform();
    const Vec3 velocity = self.forward() * speed_;
    GameObject& copy = world().Instantiate(original, self.position(), self.rotation());
    copy.SetActive(true);
    if (auto* body = copy.GetComponent<Rigidbody>(); body && !body->isKinematic()) {
        body->SetVelocity(velocity);
    }
    // This runs `OnDisable`, which takes the car off its lane, so the copy does not share the road
    // with it.
    gameObject().SetActive(false);
    return copy;
}

}  // namespace engine

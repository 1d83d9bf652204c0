#include "game/player/HandPickUp.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/packages/TrafficCar.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

namespace {

constexpr int kCarLayer = 2;  // the animator layer of the car pick-up and throw

// A held car moves with the hand through the robot's own body: colliding there, the kinematic
// car shoved the robot up into the sky. It collides again once thrown.
void SetCollidersEnabled(engine::GameObject& car, bool enabled) {
    std::vector<engine::Collider*> colliders;
    car.GetComponentsInChildren<engine::Collider>(colliders, true);
    for (engine::Collider* c : colliders)
        c->SetEnabled(enabled);
}

}  // namespace

void HandPickUp::Bind(engine::ClassRegistry& r) {
    engine::Class<HandPickUp>(r, "HandPickUp")
        .Field("ParentAnim", &HandPickUp::ParentAnim)
        .Field("Ref", &HandPickUp::Ref)
        .Field("Car", &HandPickUp::Car);
}

void HandPickUp::OnTriggerEnter(engine::Collider& col) {
    engine::GameObject& struck = col.gameObject();
    auto* traffic =
        struck.CompareTag("TrafficCar") ? struck.GetComponent<engine::TrafficCar>() : nullptr;
    engine::GameObject* held = nullptr;
    if (traffic) {
        held = &world().Instantiate(*traffic->ReplacementBody, struck.transform().position(),
                                    struck.transform().rotation());
        engine::Rigidbody& body = held->Require<engine::Rigidbody>();
        body.SetUseGravity(false);
        // Held in the hand it moves with the hand; the throw hands it back to the simulation.
        body.SetIsKinematic(true);
    } else if (struck.CompareTag("TrafficCar") || struck.CompareTag("PoliceCar")) {
        held = &struck;
        engine::Rigidbody& body = held->Require<engine::Rigidbody>();
        body.SetIsKinematic(true);
        body.SetMass(1);
        body.SetUseGravity(false);
    } else {
        return;
    }
    Car = held;
    SetCollidersEnabled(*held, false);
    const engine::Transform& pose = *Ref;
    held->transform().SetParent(&transform(), true);
    held->transform().SetLocalPosition(pose.localPosition());
    held->transform().SetLocalRotation(pose.localRotation());
    if (traffic) {
        world().log().Debug("col is col.gameobject is " + struck.name());
        world().log().Debug("col1 is col.gameobject is " + held->name());
        struck.SetActive(false);
    }
    auto* box = gameObject().GetComponent<engine::BoxCollider>();
    if (box && box->enabled()) box->SetEnabled(false);
}

void HandPickUp::Update() {
    engine::Animator& anim = *ParentAnim;
    if (!anim.IsInState("car throw", kCarLayer) || anim.GetNormalizedTime(kCarLayer) <= kThrowAt) {
        return;
    }
    engine::GameObject* car = Car.TryGet();
    if (!car) return;
    SetCollidersEnabled(*car, true);
    engine::Rigidbody& body = car->Require<engine::Rigidbody>();
    body.SetMass(kThrownMass);
    body.SetUseGravity(true);
    body.SetIsKinematic(false);
    body.AddForce(transform().root().forward() * kThrowForce);
    body.AddTorque(-(car->transform().forward() * kThrowTorque));
    car->transform().SetParent(nullptr, true);
    Car.Reset();
}

}  // namespace game

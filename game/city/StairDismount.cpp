#include "game/city/StairDismount.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/packages/RagdollSwitch.h"

namespace game {

namespace {

constexpr float kImpactWindow = 0.25f;
constexpr float kRagdollLife = 8;

}  // namespace

void StairDismount::do_Ragdoll(engine::Transform& getdirection, float impactforce) {
    gameObject().Require<engine::RagdollSwitch>().RagdollOn();
    impactTarget = spineobj;
    impact = getdirection.forward() * impactforce;
    impactEndTime = static_cast<float>(world().time().time) + kImpactWindow;
    Invoke("getnormal", kRagdollLife);
}

void StairDismount::getnormal() {
    gameObject().Require<engine::RagdollSwitch>().RagdollOff();
    world().Destroy(gameObject());
}

// The recorded impact is given to the spine as a force over the window, so the body falls away
// from the attacker rather than straight down.
void StairDismount::FixedUpdate() {
    engine::Rigidbody* spine = impactTarget.TryGet();
    if (spine && world().time().fixedTime < impactEndTime) spine->AddForce(impact);
}

void StairDismount::Bind(engine::ClassRegistry& r) {
    engine::Class<StairDismount>(r, "StairDismount")
        .Field("impactEndTime", &StairDismount::impactEndTime)
        .Field("impactTarget", &StairDismount::impactTarget)
        .Field("impact", &StairDismount::impact)
        .Field("score", &StairDismount::score)
        .Field("spineobj", &StairDismount::spineobj)
        .Method("getnormal", &StairDismount::getnormal);
}

}  // namespace game

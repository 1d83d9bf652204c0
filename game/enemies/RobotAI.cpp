/*
 * Runs an enemy that chases its target as a car and stands up as a robot when near. Update checks
 * the hit points, measures the distance, changes the state and then feeds the animators and the
 * agent. The change of state only starts the stand-up clip; the models are swapped later, when
 * TransformableAI passes the clip's end on to RobotAI::TransformationComplete. Death splits by
 * state: a car leaves an effect and is removed, while a robot goes through DeadNDisappear first.
 * The codec at the top reads navigation settings from JSON.
 */
#include "game/enemies/RobotAI.h"

#include <bit>

#include "engine/core/World.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/DamageManager.h"
#include "game/enemies/HumanoidAI.h"

namespace engine {

// Fields whose key is absent keep the value they had, and the order of the keys does not matter.
void Codec<game::NavAgentProperty>::Load(game::NavAgentProperty& f, const json::Value& v,
                                         LoadContext& ctx) {
    detail::Expect(v.IsObject(), v, ctx, "an object of navigation settings");
    for (const auto& [key, value] : v.members) {
        if (key == "name") {
            Codec<std::string>::Load(f.name, value, ctx);
            continue;
        }
        // Keys are matched exactly, case included: "angularspeed" is all lower case, but
        // "StoppingDistance" is not.
        float* number = key == "height"             ? &f.height
                        : key == "radius"           ? &f.radius
                        : key == "speed"            ? &f.speed
                        : key == "angularspeed"     ? &f.angularspeed
                        : key == "StoppingDistance" ? &f.StoppingDistance
                        : key == "CapsuleRadius"    ? &f.CapsuleRadius
                        : key == "CapsuleHeight"    ? &f.CapsuleHeight
                                                    : nullptr;
        // The load below dereferences number, so an unknown key has to end the function here.
        if (!number) ctx.Fail(value, "unknown navigation setting \"" + key + "\"");
        Codec<float>::Load(*number, value, ctx);
    }
}

}  // namespace engine

namespace game {

void RobotAI::Bind(engine::ClassRegistry& r) {
    engine::Class<RobotAI>(r, "RobotAI")
        .Field("TransformState", &RobotAI::TransformState)
        .Field("LastTransformState", &RobotAI::LastTransformState)
        .Field("Properties", &RobotAI::Properties)
        .Field("Target", &RobotAI::Target)
        .Field("navAgent", &RobotAI::navAgent)
        .Field("distance", &RobotAI::distance)
        .Field("TargetDistance", &RobotAI::TargetDistance)
        .Field("TransformableBot", &RobotAI::TransformableBot)
        .Field("TransformableBotAnim", &RobotAI::TransformableBotAnim)
        .Field("HumanoidAI", &RobotAI::HumanoidAI)
        .Field("HumanoidAIAnim", &RobotAI::HumanoidAIAnim)
        .Field("YPrevAngle", &RobotAI::YPrevAngle)
        .Field("m_Yaw", &RobotAI::m_Yaw)
        .Field("dead", &RobotAI::dead)
        .Field("CarDeadEffect", &RobotAI::CarDeadEffect)
        .Field("none", &RobotAI::none)
        .Method("UpdateRotation", &RobotAI::UpdateRotation)
        .Method("TransformationComplete", &RobotAI::TransformationComplete)
        .Method("Die", &RobotAI::Die)
        .Method("DeadNDisappear", &RobotAI::DeadNDisappear);
}

// Overrides any state loaded from the scene. Both values must start equal to car, so that Update
// sees the later step to robot as a change and starts the clip.
void RobotAI::Start() {
    TransformState = TransformStates::car;
    LastTransformState = TransformStates::car;
}

void RobotAI::Update() {
    if (!dead) {
        auto* hp = gameObject().GetComponent<DamageManager>();
        if (hp && hp->enabled() && hp->HP <= 0) Die();
    }
    engine::Transform& self = transform();
    distance = glm::distance(self.position(), Target->position());
    // This works one way: after the target has once been near enough, the state stays robot even
    // if it draws away again.
    if (distance < TargetDistance) TransformState = TransformStates::robot;
    const bool robot = TransformState == TransformStates::robot;
    // True only in the first frame as a robot, so the clip is started once.
    if (robot && LastTransformState != TransformState) {
        TransformableBotAnim->SetBool("to robot", true);
    }
    engine::NavMeshAgent* agent = navAgent.TryGet();
    if (robot) {
        // The animator gets the speed as a share of the agent's maximum: moving at 2 with a
        // maximum of 4 gives 0.5.
        if (agent) HumanoidAIAnim->SetFloat("speed", glm::length(agent->velocity()) / agent->speed);
        if (!dead) UpdateRotation();
        m_Yaw = engine::DeltaAngle(YPrevAngle, self.eulerAngles().y);
        HumanoidAIAnim->SetFloat("yaw", m_Yaw);
    }
    if (agent && !dead) chase_.Follow(*agent, Target->position(), world().time().time);
    // Both values are saved last, for the next frame to compare with. The heading is kept in car
    // form too, so the first yaw as a robot is one frame's turn and not the whole angle from zero.
    LastTransformState = TransformState;
    YPrevAngle = self.eulerAngles().y;
}

void RobotAI::UpdateRotation() {
    pursuit::TurnTowards(transform(), Target->position(),
                         world().time().deltaTime * pursuit::kTurnRate);
}

void RobotAI::TransformationComplete() {
    // A clip that ends while the state is still car is ignored, so the humanoid does not appear
    // too early.
    if (TransformState != TransformStates::robot) return;
    TransformableBot->SetActive(false);
    HumanoidAI->SetActive(true);
}

void RobotAI::Die() {
    if (dead) return;
    dead = true;
    if (engine::NavMeshAgent* agent = navAgent.TryGet()) agent->Stop();
    if (TransformState == TransformStates::robot) {
        // The qualifier is needed: inside this class plain HumanoidAI names the GameObject field,
        // not the component type.
        if (auto* humanoid = HumanoidAI->GetComponent<game::HumanoidAI>()) humanoid->shoot = false;
        HumanoidAIAnim->SetBool("dead", true);
        // The body is released after 10 s and removed 3 s later, so a dead robot stays for about
        // 13 s.
        Invoke("DeadNDisappear", kDeadDelay);
        return;
    }
    // A car has no fall: its effect is spawned at its pose at once, and the object is removed
    // after kDeadDelay. Without a template it is removed with no effect.
    engine::GameObject* effect = CarDeadEffect.TryGet();
    if (auto* hp = gameObject().GetComponent<DamageManager>()) hp->Effect = effect;
    if (effect) {
        world().Instantiate(*effect, transform().position(), transform().rotation());
    }
    world().Destroy(gameObject(), kDeadDelay);
}

void RobotAI::DeadNDisappear() {
    // The lowest set bit of the mask becomes the layer index: 6, binary 110, gives layer 1.
    gameObject().SetLayer(none == 0 ? 0 : std::countr_zero(static_cast<unsigned>(none)));
    if (auto* body = gameObject().GetComponent<engine::Rigidbody>()) {
        body->SetMass(1);
        body->SetUseGravity(true);
        body->SetIsKinematic(false);
    }
    // Without the agent nothing steers the body against physics. Update goes on running until the
    // removal and skips the chase.
    if (engine::NavMeshAgent* agent = navAgent.TryGet()) world().Destroy(*agent);
    world().Destroy(gameObject(), kDisappearDelay);
}

void TransformableAI::Bind(engine::ClassRegistry& r) {
    engine::Class<TransformableAI>(r, "TransformableAI")
        .Field("RoboParent", &TransformableAI::RoboParent)
        .Method("TransformationComplete", &TransformableAI::TransformationComplete);
}

void TransformableAI::TransformationComplete() {
    RoboParent->TransformationComplete();
}

}  // namespace game

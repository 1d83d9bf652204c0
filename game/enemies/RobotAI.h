#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/data/Codec.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/enemies/Pursuit.h"

namespace engine {
class ClassRegistry;
}

namespace game {

enum class TransformStates { car = 0, robot = 1 };

// Navigation settings of a form of an AI robot, as the scene gives them.
struct NavAgentProperty {
    std::string name;
    float height = 0;
    float radius = 0;
    float speed = 0;
    float angularspeed = 0;
    float StoppingDistance = 0;
    float CapsuleRadius = 0;
    float CapsuleHeight = 0;
};

// An enemy robot that drives to its target as a car over the navigation mesh and, once within
// `TargetDistance`, stands up as an armed robot (its humanoid model carries HumanoidAI). Its hit
// points are the DamageManager on the same object: at zero it dies, as a car or as a robot.
class RobotAI : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    TransformStates TransformState = TransformStates::car;
    TransformStates LastTransformState = TransformStates::car;
    engine::List<NavAgentProperty> Properties;
    engine::Ref<engine::Transform> Target;
    engine::Ref<engine::NavMeshAgent> navAgent;
    float distance = 0;        // metres to Target, this frame
    float TargetDistance = 0;  // metres: nearer than this it stands up
    engine::Ref<engine::GameObject> TransformableBot;
    engine::Ref<engine::Animator> TransformableBotAnim;
    engine::Ref<engine::GameObject> HumanoidAI;
    engine::Ref<engine::Animator> HumanoidAIAnim;
    float YPrevAngle = 0;  // degrees
    float m_Yaw = 0;       // degrees
    bool dead = false;
    engine::Ref<engine::GameObject> CarDeadEffect;  // template
    int none = 0;  // layer mask: the lowest layer in it takes the body once it falls

    static constexpr float kDeadDelay = 10;      // seconds
    static constexpr float kDisappearDelay = 3;  // seconds after the fall

    void Start() override;
    void Update() override;

    void UpdateRotation();
    void TransformationComplete();
    void Die();
    void DeadNDisappear();

private:
    pursuit::Chase chase_;
};

// On the AI robot's transforming model: its stand-up clip ends by calling
// TransformationComplete, which hands over to the owning robot.
class TransformableAI : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<RobotAI> RoboParent;

    void TransformationComplete();
};

}  // namespace game

namespace engine {

template <>
struct EnumNames<game::TransformStates> {
    static constexpr const char* names[] = {"car", "robot"};
};

template <>
struct Codec<game::NavAgentProperty> {
    static std::string TypeName() { return "navigation settings"; }
    static void Load(game::NavAgentProperty& f, const json::Value& v, LoadContext& ctx);
};

}  // namespace engine

#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
class ClassRegistry;
}

namespace game {

class RobotAI;

// The standing AI robot's guns: aims the current one at the target and fires it through its
// weapon launcher while the rifle idle pose of layer 1 plays at a live target.
class HumanoidAI : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::Transform> Target;
    engine::Vec3 TargetOffset{0, 0, 0};
    engine::Vec3 TargetOffsetToUse{0, 0, 0};
    engine::Ref<RobotAI> RoboParent;
    engine::List<engine::Ref<engine::GameObject>> WeaponLists;  // each carries a WeaponLauncher
    engine::List<engine::Ref<engine::GameObject>> GunsLists;    // per weapon, the gun turned to aim
    engine::List<engine::Ref<engine::Transform>> LeftIks;       // per weapon, the left hand's hold
    engine::List<engine::Quat> IniPositions;  // per weapon, the gun's local rotation at creation
    int CurrentWeapon = 0;
    bool shoot = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // The inverse-kinematics and root-motion passes: before the animator poses the model.
    void LateUpdate() override;

    void LaunchWeapon();
    void LaunchWeapon(int index);
    void SelectWeapon(int index);

private:
    void SwitchWeapon(int index, bool on);
};

}  // namespace game

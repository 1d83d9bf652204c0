#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class ClassRegistry;
}

namespace game {

class MyThirdPersonCharacter;
class MyThirdPersonUserControl;
class RO888RoboTransformControler;

// Shows the walking robot's action buttons to suit what it is doing: pick-up only with a car in
// reach, throw only while one is held, no movement or attack buttons during a pick-up or throw.
class UIControlsHandler : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::Animator> Anim;
    engine::Ref<MyThirdPersonCharacter> Character;
    engine::Ref<MyThirdPersonUserControl> CharacterInput;
    engine::Ref<engine::GameObject> TransformBtn;
    engine::Ref<engine::GameObject> sprintBtn;
    engine::Ref<engine::GameObject> KickBtn;
    engine::Ref<engine::GameObject> JumpBtn;
    engine::Ref<engine::GameObject> MoveJoystick;
    engine::Ref<engine::GameObject> AimJoystick;
    engine::Ref<engine::GameObject> CarPickBtn;
    engine::Ref<engine::GameObject> CarThrowBtn;
    engine::Ref<engine::GameObject> Gunbtn;
    bool EnableCarCheck = false;  // look for a car in reach each frame
    int CarLayer = 0;             // layer mask of the cars
    engine::Vec3 offsetForPickup{
        0, 0, 0};  // centre of the reach patch in the robot's axes (x right, y up, z forward)
    engine::Vec3 offsetForKick{0, 0, 0};
    bool pickkick = false;  // a pick-up is under way

    static constexpr float kReach = 7;           // units down from the ray start
    static constexpr float kReachHalfWidth = 1;  // the patch probed around the ray start
    static constexpr float kClipDone = 0.9f;     // fraction of the pick-up and throw clips

    void Update() override;

private:
    void ReachCheck();
};

// Keeps each form's own controls off the screen while another form is live: panel i is hidden
// whenever the live form's name is not one of the space-separated names in forms[i], and one it
// hid comes back when such a form is live again. It never shows a panel that others hid, so the
// transformation controller still decides when a form's panel appears.
class FormControls : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<RO888RoboTransformControler> controller;
    engine::List<engine::Ref<engine::GameObject>> panels;
    engine::List<std::string> forms;  // per panel: the forms it belongs to, "car truck leopard"

    void LateUpdate() override;

private:
    std::vector<bool> hidden_;  // per panel: this rule switched it off
};

}  // namespace game

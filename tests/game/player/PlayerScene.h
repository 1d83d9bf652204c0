/*
 * Builds the text that the robot tests load: an animator controller, a projectile template, and a
 * scene with five player forms, a camera, a hint label and the controller object. ControlsScene
 * calls Form once per form, and the results differ in name, x position and extra components. The
 * scene refers to the animator "Robot" and the launchers to the template "Rocket" by name, so a
 * test that animates or fires registers kRobotAnimator and calls AddRocket before it loads the
 * level. Everything is joined from raw strings, so each caller must respect where the commas go.
 */
#pragma once

#include <string>

#include "RobotWorld.h"

namespace robot_testing {

// The robot's animator vocabulary with the states the tests drive: fire, kick, ground punch and
// the car pick-up and throw (layer 2).
inline const char* kRobotAnimator = R"({
  "parameters": [
    {"name": "fireplay", "type": "trigger"}, {"name": "CarPick", "type": "trigger"},
    {"name": "CarThrow", "type": "trigger"}, {"name": "Dead", "type": "trigger"},
    {"name": "CharacterMode", "type": "int"}, {"name": "Armed", "type": "int"},
    {"name": "Forward", "type": "float"}, {"name": "Turn", "type": "float"},
    {"name": "Forward Input", "type": "float"}, {"name": "Horizontal Input", "type": "float"},
    {"name": "Yaw", "type": "float"}, {"name": "Jump", "type": "float"}, {"name": "JumpLeg", "type": "float"},
    {"name": "Fire", "type": "bool"}, {"name": "kick", "type": "bool"}, {"name": "GroundAttack", "type": "bool"},
    {"name": "Crouch", "type": "bool"}, {"name": "OnGround", "type": "bool"}],
  "layers": [
    {"name": "Base", "default": "Grounded",
     "states": [{"name": "Grounded", "clip": 1, "loop": true}, {"name": "Fire", "clip": 0.5},
                {"name": "KB_p_MidKickFront_R", "clip": 1}, {"name": "KB_GroundAttack", "clip": 1, "loop": true},
                {"name": "CarPickUp", "clip": 1}, {"name": "CarThrow", "clip": 1}, {"name": "Dead", "clip": 1}],
     "transitions": [
       {"from": "Grounded", "to": "Fire", "conditions": [{"parameter": "fireplay"}]},
       {"from": "Fire", "to": "Grounded", "exitTime": 1},
       {"from": "Grounded", "to": "KB_p_MidKickFront_R", "conditions": [{"parameter": "kick", "is": true}]},
       {"from": "KB_p_MidKickFront_R", "to": "Grounded", "exitTime": 1},
       {"from": "Grounded", "to": "KB_GroundAttack", "conditions": [{"parameter": "GroundAttack", "is": true}]},
       {"from": "KB_GroundAttack", "to": "Grounded", "conditions": [{"parameter": "GroundAttack", "is": false}]},
       {"from": "Any", "to": "Dead", "conditions": [{"parameter": "Dead"}]}]},
    {"name": "Arms", "default": "Idle", "states": [{"name": "Idle", "clip": 1, "loop": true}]},
    {"name": "Cars", "default": "Empty",
     "states": [{"name": "Empty", "clip": 1, "loop": true}, {"name": "car pick", "clip": 1},
                {"name": "car throw", "clip": 1}],
     "transitions": [
       {"from": "Empty", "to": "car pick", "conditions": [{"parameter": "CarPick"}]},
       {"from": "car pick", "to": "car throw", "conditions": [{"parameter": "CarThrow"}]},
       {"from": "car throw", "to": "Empty", "exitTime": 1}]}]})";

// A form object with its rocket launcher on the child "rocketnozzle".
inline std::string Form(const std::string& name, float x, const std::string& extra = "") {
    // The form starts switched off, and a test turns on the one it wants. `name` is also pasted
    // into the nozzle paths, which start at the form itself, so the form has to stay a root
    // object. `extra` fills the component array alone: pass complete objects without a leading
    // comma, or nothing for an empty array. Form("car", 10) puts the nozzle at (10, 2, 1).
    return R"({"name": ")" + name + R"(", "tag": "Player", "position": [)" + std::to_string(x) +
           R"(, 0, 0], "active": false, "components": [)" + extra +
           R"(], "children": [{"name": "rocketnozzle", "position": [0, 2, 1],
              "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}},
                             {"type": "Rocketbombing", "fields": {"bullet": {"template": "Rocket"},
                              "muzzlePoint": ")" +
           name + R"(/rocketnozzle", "speed": 10,
                              "player": ")" +
           name + R"(/rocketnozzle"}}]}]})";
}

inline void AddRocket(RobotWorld& w) {
    // Gravity is off, so a rocket keeps its launch velocity instead of dropping while a test steps
    // the world.
    w.AddTemplate("Rocket", R"({"name": "Rocket", "components": [
        {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "SphereCollider", "fields": {"radius": 0.1}}]})");
}

// The five forms, the lock label and the object tagged "controls" with the controller (and
// `controlsComponents`, each entry led by a comma); `more` adds objects.
inline std::string ControlsScene(const std::string& more = "",
                                 const std::string& controllerFields = "",
                                 const std::string& controlsComponents = "") {
    // The order of "players" is the numbering of the forms: the saved number 0 means robot and 4
    // means plane, so reordering the list changes what the tests select. `controllerFields`
    // follows the lockText entry and needs a leading comma, as in `, "current_obj": "bike"`, while
    // `more` must come without one because it is added here when the text is not empty.
    return R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "FollowCamera"}]},
      )" + Form("robot", 0, R"({"type": "Animator", "fields": {"controller": "Robot"}})") +
           "," + Form("car", 10) + "," + Form("bike", 20) + "," + Form("helicopter", 30) + "," +
           Form("plane", 40) + R"(,
      {"name": "Lock", "active": false, "components": [{"type": "Text"}]},
      {"name": "Controls", "tag": "controls", "components": [
        {"type": "RO888RoboTransformControler", "fields": {
          "players": ["robot", "car", "bike", "helicopter", "plane"], "lockText": "Lock")" +
           controllerFields + "}}" + controlsComponents + "]}" + (more.empty() ? "" : "," + more) +
           "]}";
}

}  // namespace robot_testing

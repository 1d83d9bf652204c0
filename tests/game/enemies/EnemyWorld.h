/*
 * Supplies the text that enemy tests load into a RobotWorld: animator controllers, a bullet and an
 * explosion template, and a ground with a robot to hunt. AddEnemyAnimators registers controllers
 * under names that scene text refers to later, as Ground's robot does with "Walker", so it runs
 * before the scene is loaded. Ground returns a comma-separated run of objects without enclosing
 * brackets; a test appends its own objects to it after a comma and hands the whole to Scene, which
 * closes the list.
 */
#pragma once

#include <string>

#include "../player/RobotWorld.h"
#include "engine/core/Math.h"

namespace enemy_testing {

// Writes a vector as a JSON array. std::to_string prints six decimals, so {5, 0, 0} becomes
// "[5.000000, 0.000000, 0.000000]" and anything finer is rounded away.
inline std::string V(const engine::Vec3& v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           "]";
}

// Animators of the enemies: the police car's door, and the walkers' bodies (layer 0) and arms
// (layer 1, "rifle idle" while standing) with the parameters the enemies set.
inline void AddEnemyAnimators(robot_testing::RobotWorld& w) {
    // Open has no exit time, so the door stays there until the Close trigger is set; Close then
    // falls back to Closed without a trigger.
    w.AddAnimator(
        "Door",
        R"({"parameters": [{"name": "Open", "type": "trigger"}, {"name": "Close", "type": "trigger"}],
      "layers": [{"name": "Door", "default": "Closed",
        "states": [{"name": "Closed", "clip": 1, "loop": true}, {"name": "Open", "clip": 0.5}, {"name": "Close", "clip": 0.5}],
        "transitions": [{"from": "Closed", "to": "Open", "conditions": [{"parameter": "Open"}]},
                        {"from": "Open", "to": "Close", "conditions": [{"parameter": "Close"}]},
                        {"from": "Close", "to": "Closed", "exitTime": 1}]}]})");
    // Both directions share the threshold 0.2: speed 1 leads to the walk and speed 0 back to idle.
    // "rifle down" has no transition out, so the arms stay lowered after death.
    const std::string arms = R"({"name": "Arms", "default": "rifle idle",
        "states": [{"name": "rifle idle", "clip": 1, "loop": true}, {"name": "rifle walk", "clip": 1, "loop": true},
                   {"name": "rifle down", "clip": 1, "loop": true}],
        "transitions": [{"from": "rifle idle", "to": "rifle walk", "conditions": [{"parameter": "speed", "greater": 0.2}]},
                        {"from": "rifle walk", "to": "rifle idle", "conditions": [{"parameter": "speed", "less": 0.2}]},
                        {"from": "Any", "to": "rifle down", "conditions": [{"parameter": "dead", "is": true}]}]})";
    // A bare run of entries, spliced between the brackets of both controllers below. No transition
    // here depends on "yaw"; the conditions use "speed" and "dead".
    const std::string walker =
        R"({"name": "speed", "type": "float"}, {"name": "yaw", "type": "float"},
                                  {"name": "dead", "type": "bool"})";
    // The base layer must come first and the arms second, because the tests read the arms' state
    // by layer index 1.
    w.AddAnimator("Cop", R"({"parameters": [)" + walker + R"(],
      "layers": [{"name": "Base", "default": "GettingOutOfVehicle",
        "states": [{"name": "GettingOutOfVehicle", "clip": 1.5}, {"name": "Locomotion", "clip": 1, "loop": true},
                   {"name": "Dying", "clip": 1}],
        "transitions": [{"from": "GettingOutOfVehicle", "to": "Locomotion", "exitTime": 1},
                        {"from": "Any", "to": "Dying", "conditions": [{"parameter": "dead", "is": true}]}]}, )" +
                             arms + "]}");
    // Differs from "Cop" in having no climb-out state: a walker starts in Locomotion at once.
    w.AddAnimator("Humanoid", R"({"parameters": [)" + walker + R"(],
      "layers": [{"name": "Base", "default": "Locomotion",
        "states": [{"name": "Locomotion", "clip": 1, "loop": true}, {"name": "Dying", "clip": 1}],
        "transitions": [{"from": "Any", "to": "Dying", "conditions": [{"parameter": "dead", "is": true}]}]}, )" +
                                  arms + "]}");
    // The event sits at time 1, the full length of the 1-long clip, so TransformationComplete is
    // called when the robot has finished standing up.
    w.AddAnimator("Transform", R"({"parameters": [{"name": "to robot", "type": "bool"}],
      "layers": [{"name": "Base", "default": "car",
        "states": [{"name": "car", "clip": 1, "loop": true},
                   {"name": "stand up", "clip": 1, "events": [{"time": 1, "method": "TransformationComplete"}]}],
        "transitions": [{"from": "car", "to": "stand up", "conditions": [{"parameter": "to robot", "is": true}]}]}]})");
    w.AddAnimator("Walker", R"({"parameters": [], "layers": [{"name": "Base", "default": "Idle",
        "states": [{"name": "Idle", "clip": 1, "loop": true}]}]})");
    // Without gravity the bullet keeps a straight line from the muzzle to its target.
    w.AddTemplate("Bullet", R"({"name": "Bullet", "components": [
        {"type": "Rigidbody", "fields": {"useGravity": false, "mass": 1}},
        {"type": "SphereCollider", "fields": {"radius": 0.2}},
        {"type": "Projectile", "fields": {"damage": 40, "lifetime": 3}}]})");
    w.AddTemplate("Blast", R"({"name": "Blast"})");
}

// A 200 x 200 m walkable ground at y = 0 and the walking robot "Robot" at `at`: a live character
// with its hit points, which the enemies recognise as a target they may fire at.
inline std::string Ground(const engine::Vec3& at = {0, 0, 0}) {
    // The ground box is 1 m thick and centred at y = -0.5, which puts its top at -0.5 + 0.5 = 0.
    // The robot's capsule, centred at 1.5 with height 3, likewise has its foot at 0. "Other" is a
    // bare object that serves as a second target to switch to.
    return R"({"name": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "NavMeshSurface", "fields": {"size": [200, 1, 200]}},
                        {"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
        {"name": "Robot", "tag": "Player", "position": )" +
           V(at) + R"(, "components": [
          {"type": "Animator", "fields": {"controller": "Walker"}},
          {"type": "Rigidbody", "fields": {"isKinematic": true}},
          {"type": "CapsuleCollider", "fields": {"center": [0, 1.5, 0], "radius": 1, "height": 3}},
          {"type": "MyThirdPersonCharacter"}, {"type": "DamageManager"}]},
        {"name": "Other", "tag": "Player", "position": [30, 0, 30]})";
}

inline std::string Scene(const std::string& objects) {
    return R"({"objects": [)" + objects + "]}";
}

}  // namespace enemy_testing

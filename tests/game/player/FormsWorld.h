/*
 * Scene text is glued together from small JSON builders, and the fixture class loads it into a
 * real engine world with the game's own classes registered. The scene's parts refer to one another
 * by path strings such as "robot/Head" or "car/FL", so a name changed in one builder must change
 * wherever it is referenced. A test starts a form change through the controller, advances time in
 * fixed frames, then reads which form is current and which are switched on. Saved progress goes to
 * a temporary folder that lives as long as the fixture.
 */
#pragma once

// A small world of the five forms on a flat city block, for the form change, flight and the
// object transformation without the whole level.
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/AnimatorLibrary.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/packages/FollowCamera.h"
#include "engine/save/Store.h"
#include "engine/setup/Setup.h"
#include "game/GameClasses.h"
#include "game/GameSetup.h"
#include "game/frontend/GameBindings.h"
#include "game/player/RO888RoboTransformControler.h"

namespace forms_testing {

using namespace engine;
using game::RO888RoboTransformControler;

// Position and size are pasted in unquoted, so they must already be JSON arrays. Extra components
// and children are appended after the built-in ones and therefore have to begin with a comma. The
// "Head" child is what the cameras in the scene below refer to, as in "robot/Head".
inline std::string Box(const std::string& name, const std::string& position,
                       const std::string& size, const std::string& more = "",
                       const std::string& children = "", bool active = false) {
    // Each raw literal stops just after the quote that opens a JSON string, and the next one
    // starts with the quote that closes it. The name is not escaped, so a quote or backslash in it
    // would break the scene.
    return R"({"name": ")" + name + R"(", "tag": "Player", "position": )" + position +
           (active ? "" : R"(, "active": false)") + R"(, "components": [
        {"type": "Rigidbody", "fields": {"mass": 1000, "isKinematic": false}},
        {"type": "BoxCollider", "fields": {"size": )" +
           size + "}}" + more + R"(],
        "children": [{"name": "Head", "position": [0, 2, 0]})" +
           children + "]}";
}

// The leading comma is needed because Box has already written "Head" as the first child.
inline std::string Wheel(const std::string& name, const std::string& at) {
    return R"(, {"name": ")" + name + R"(", "position": )" + at + "}";
}

// A flat city block: the ground, the camera, the minimap, the controls and the five forms with
// their movement, the transforming robot model and the object-transformation component.
inline std::string FormsScene() {
    // The paths under "wheels" must match the Wheel children added below. With the car's origin at
    // 0.5 and the wheels at -0.3, they start 0.2 above the ground's top.
    const std::string car =
        Box("car", "[0, 0.5, 0]", "[2, 0.6, 4]", R"(, {"type": "VehicleController", "fields": {
              "wheels": ["car/FL", "car/FR", "car/BL", "car/BR"], "wheelRadius": 0.4,
              "suspensionRestLength": 0.4, "canDrive": true, "maxSpeed": 14}})",
            Wheel("FL", "[-0.9, -0.3, 1.4]") + Wheel("FR", "[0.9, -0.3, 1.4]") +
                Wheel("BL", "[-0.9, -0.3, -1.4]") + Wheel("BR", "[0.9, -0.3, -1.4]"));
    // Both wheels lie on the centre line, x = 0, so nothing supports the bike sideways;
    // "keepUpright" is there for that.
    const std::string bike = Box("bike", "[0, 0.5, 0]", "[0.5, 0.6, 2]",
                                 R"(, {"type": "VehicleController", "fields": {
              "wheels": ["bike/F", "bike/B"], "steeringWheels": 1, "wheelRadius": 0.4,
              "suspensionRestLength": 0.4, "keepUpright": true}})",
                                 Wheel("F", "[0, -0.3, 0.9]") + Wheel("B", "[0, -0.3, -0.9]"));
    // Shared by the robot and the helicopter. The plane has its own entry with the same ceiling of
    // 60 because it also sets a minimum throttle.
    const std::string fly = R"(, {"type": "FlightMovement", "fields": {"ceiling": 60}})";
    // The ground is 1 thick and centred at -0.5, so its top is y = 0; the robot, 2 high and
    // centred at y = 1, stands exactly on it. Of the five forms only the robot starts switched on,
    // which agrees with "current_obj" in the controller's fields at the end.
    return R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [600, 1, 600]}}]},
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "FollowCamera"}]},
      {"name": "Map", "components": [{"type": "Minimap"}]},
      {"name": "Transforming", "position": [0, 6, 0]},
      {"name": "Animrobot", "active": false},
      {"name": "Fx1", "active": false}, {"name": "Fx2", "active": false},
      {"name": "VehiclePanel", "active": false}, {"name": "BikePanel", "active": false},
      {"name": "Joystick"}, {"name": "Joystick2"},
      {"name": "Ground buttons"}, {"name": "Flight buttons", "active": false},
      )" +
           Box("robot", "[0, 1, 0]", "[1, 2, 1]",
               R"(, {"type": "Roboflycontroler"}, {"type": "MyThirdPersonUserControl", "enabled": false})" +
                   fly,
               "", true) +
           "," + car + "," + bike + "," + Box("helicopter", "[0, 1, 0]", "[3, 2, 6]", fly) + "," +
           Box("plane", "[0, 1, 0]", "[8, 2, 6]",
               R"(, {"type": "FlightMovement", "fields": {"ceiling": 60, "minThrottle": 0.3}})") +
           R"(,
      {"name": "Shape", "active": false, "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": true}}], "children": [{"name": "Pivot"}]},
      {"name": "ShapeControls", "active": false},
      {"name": "RobotControls"},
      {"name": "Generic", "active": false, "components": [
        {"type": "Animator", "fields": {"controller": "Generic"}}],
        "children": [{"name": "Head", "position": [0, 3, 0]}]},
      {"name": "Rig", "components": [{"type": "FreeLookCam", "fields": {"target": "robot/Head"}}]},
      {"name": "CamPivot"},
      {"name": "Police", "components": [{"type": "PoliceAISpawner", "fields": {
        "Target": "robot", "SpawnDelay": 1000}}]},
      {"name": "AIRobots", "components": [{"type": "TransformableAISpawner", "fields": {
        "Target": "robot", "SpawnDelay": 1000}}]},
      {"name": "Shapes", "components": [{"type": "Transformation", "fields": {
        "CameraPivot": "CamPivot", "RoboCam": "Rig", "Robot": "robot", "GenericObj": "Generic",
        "GenericAnim": "Generic", "GenericHead": "Generic/Head", "RobotHead": "robot/Head",
        "TransformedList": [{"Controls": "ShapeControls", "Cam": "Rig",
                             "TransformedObj": "Shape", "Pivot": "Shape/Pivot"}],
        "Controls": "RobotControls", "AISpawnerRobot": "AIRobots", "AiSpawnerPolice": "Police"}}]},
      {"name": "Dragon", "position": [60, 0, 0], "components": [
        {"type": "Rigidbody", "fields": {"mass": 800, "isKinematic": false}},
        {"type": "BoxCollider", "fields": {"size": [2, 2, 4], "center": [0, 1, 0]}},
        {"type": "Animator", "fields": {"controller": "Dragon"}},
        {"type": "DragonController", "fields": {"MaxSpeed": 10, "m_GroundCheckDistance": 0.3,
          "Hit": "Dragon/Bite"}},
        {"type": "DragonUserInput"},
        {"type": "FlightMovement", "fields": {"steer": false, "ceiling": 40}}],
        "children": [{"name": "Bite", "active": false}]},
      {"name": "Controls", "tag": "controls", "components": [
        {"type": "RO888RoboTransformControler", "fields": {
          "Animrobot": "Animrobot", "Mapplayer": "Map",
          "players": ["robot", "car", "bike", "helicopter", "plane"],
          "playercams": ["robot/Head", "Transforming"],
          "playercanvas": ["VehiclePanel", "BikePanel"], "transformeffects": ["Fx1", "Fx2"],
          "flyuibtns": ["Ground buttons", "Flight buttons"], "p_joystick": "Joystick",
          "p_jJoystick2": "Joystick2", "current_obj": "robot"}}]}]})";
}

// The generic model's animation: one second robot-to-shape or shape-to-robot, each once.
inline const char* const kGenericAnimator = R"({
  "parameters": [{"name": "transform", "type": "int"}],
  "layers": [{"name": "Base", "default": "Start",
    "states": [{"name": "Start", "clip": 1}, {"name": "ToShape", "clip": 1}, {"name": "ToRobot", "clip": 1}],
    "transitions": [
      {"from": "Start", "to": "ToShape", "conditions": [{"parameter": "transform", "equals": 0}]},
      {"from": "Start", "to": "ToRobot", "conditions": [{"parameter": "transform", "equals": 1}]}]}]})";

// Only "OnGround" moves this graph, and its two transitions test opposite values, so they cannot
// both apply. The other parameters are declared but lead to no state change.
inline const char* const kDragonAnimator = R"({
  "parameters": [{"name": "Forward", "type": "float"}, {"name": "Turn", "type": "float"},
    {"name": "Jump", "type": "float"}, {"name": "JumpLeg", "type": "float"},
    {"name": "Fire", "type": "bool"}, {"name": "OnGround", "type": "bool"},
    {"name": "Attack", "type": "trigger"}, {"name": "Attack2", "type": "trigger"},
    {"name": "Dead", "type": "trigger"}],
  "layers": [{"name": "Base", "default": "GroundMovment",
    "states": [{"name": "GroundMovment", "clip": 1, "loop": true},
               {"name": "Airborn Movment", "clip": 1, "loop": true}],
    "transitions": [
      {"from": "GroundMovment", "to": "Airborn Movment", "conditions": [{"parameter": "OnGround", "is": false}]},
      {"from": "Airborn Movment", "to": "GroundMovment", "conditions": [{"parameter": "OnGround", "is": true}]}]}]})";

class FormsWorld {
public:
    // The order matters: classes are registered before the world is built on them, the engine is
    // installed before its libraries are fetched, and the store is in place before the scene's
    // objects exist.
    FormsWorld() {
        std::random_device seed;
        // The random suffix keeps test processes running side by side from sharing one progress
        // file.
        folder_ =
            std::filesystem::temp_directory_path() / ("mechtown-forms-" + std::to_string(seed()));
        std::filesystem::create_directories(folder_);
        game::ResetClassWideState();
        auto registry = std::make_shared<ClassRegistry>();
        RegisterEngineClasses(*registry);
        game::RegisterGameClasses(*registry);
        log.SetEchoLevel(LogLevel::Error);
        WorldSettings settings;
        // This folder is not created here; the scene and the animators are supplied as text
        // through AddSource instead.
        settings.assetsDir = folder_ / "assets";
        world = std::make_unique<World>(registry, log, settings);
        InstallEngine(*world, EngineOptions{});
        game::InstallBindings(*world);
        store = &world->Add(Store::Open(folder_ / "progress.db", log));
        game::StartRun(*store);
        // These names must equal the "controller" fields of the Animators in the scene, and are
        // added before it loads.
        world->Get<AnimatorLibrary>().AddSource("Generic", kGenericAnimator);
        world->Get<AnimatorLibrary>().AddSource("Dragon", kDragonAnimator);
        auto& scenes = world->Get<SceneManager>();
        scenes.AddSource("forms", FormsScene());
        scenes.LoadNow("forms");
        // Tests therefore begin one frame after loading, not at time zero.
        Step();
    }
    // The world goes first so that the progress file is no longer in use when its folder is
    // deleted.
    ~FormsWorld() {
        world.reset();
        std::filesystem::remove_all(folder_);
    }
    void Step(int frames = 1) { world->RunFrames(frames, 0.02f); }
    // Rounds to the nearest frame, since a quotient such as 2.6 / 0.02 can fall just below 130 and
    // truncation would lose a frame. Less than half a frame, say 0.009 s, runs none.
    void Run(double seconds) { Step(static_cast<int>(std::lround(seconds / 0.02))); }
    // Throws with the path instead of returning null, so a misspelt name fails the test at once.
    // Switched-off objects must be found too, because active() looks up all five forms.
    GameObject& Find(const std::string& path) {
        GameObject* o = world->Find(path);
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    }
    template <class T>
    T& Get(const std::string& path) {
        return Find(path).Require<T>();
    }
    RO888RoboTransformControler& controller() {
        return Get<RO888RoboTransformControler>("Controls");
    }
    FollowCamera& camera() { return Get<FollowCamera>("Main Camera"); }
    // The controller's own record of the current form, whereas active() reads the switches on the
    // objects; comparing the two shows whether they agree.
    std::string live() { return controller().getcurrent_objplayer()->name(); }
    // The forms switched on now.
    std::vector<std::string> active() {
        std::vector<std::string> on;
        // Same order as "players" in the scene, so the result can be compared directly with a
        // fixed list.
        for (const char* f : {"robot", "car", "bike", "helicopter", "plane"})
            if (Find(f).activeSelf()) on.push_back(f);
        return on;
    }
    // Changes form and waits for the sequence to end.
    void Become(const std::string& form, double wait = 2.6) {
        // This call only begins the change; the frames run next carry it forward. A shorter wait
        // lets a test look at the middle of the sequence, and the default comes to 130 frames.
        controller().start_transformationto_Obj(form);
        Run(wait);
    }

    // Declared before the world, which is given a reference to it, so it is destroyed after the
    // world.
    Log log;
    std::unique_ptr<World> world;
    // Points at the store held by the world, so it is valid only while the world exists.
    Store* store = nullptr;

private:
    std::filesystem::path folder_;
};

}  // namespace forms_testing

// Index: FormsWorld, a small world of the five forms, then FormChange, Flight, Dragon, Vehicle
// and ObjectTransformation on it; ShippedLevel, the shipped level scene, for ShippedLevelForms
// (buttons, locks, the dragon, the generic model's shapes, fire breaths); GenericModelClips and
// GenericParts, checks of the generated generic model's clips and parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/packages/FlightMovement.h"
#include "engine/packages/FollowCamera.h"
#include "engine/packages/FreeLookCam.h"
#include "engine/packages/Minimap.h"
#include "engine/packages/VehicleController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/save/Store.h"
#include "engine/setup/Setup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "game/GameClasses.h"
#include "game/GameSetup.h"
#include "game/enemies/PoliceAISpawner.h"
#include "game/enemies/TransformableAISpawner.h"
#include "game/frontend/GameBindings.h"
#include "game/level/Manager.h"
#include "game/player/DragonController.h"
#include "game/player/MyThirdPersonUserControl.h"
#include "game/player/RO888RoboTransformControler.h"
#include "game/player/Roboflycontroler.h"
#include "game/player/Transformation.h"
#include "game/state/Globalscript.h"

#include "ShippedLevel.h"

using namespace engine;
using game::RO888RoboTransformControler;

namespace {

// Builds the JSON text of one form: a "Player" object with a dynamic rigidbody, a box collider and
// a Head child. `position` and `size` are JSON arrays given as text. `more` lands after the
// collider in the component list and `children` after Head, so text given for either must begin
// with a comma or the scene will not parse.
std::string Box(const std::string& name, const std::string& position, const std::string& size,
                const std::string& more = "", const std::string& children = "",
                bool active = false) {
    // The "active" key is written only for a form that starts switched off; the robot is the one
    // caller that passes true.
    return R"({"name": ")" + name + R"(", "tag": "Player", "position": )" + position +
           (active ? "" : R"(, "active": false)") + R"(, "components": [
        {"type": "Rigidbody", "fields": {"mass": 1000, "isKinematic": false}},
        {"type": "BoxCollider", "fields": {"size": )" +
           size + "}}" + more + R"(],
        "children": [{"name": "Head", "position": [0, 2, 0]})" +
           children + "]}";
}

// One more child for Box's list, hence the leading comma. The wheel is a bare named point; a
// VehicleController finds it by path, so Wheel("FL", ...) under the car is "car/FL".
std::string Wheel(const std::string& name, const std::string& at) {
    return R"(, {"name": ")" + name + R"(", "position": )" + at + "}";
}

// A flat city block: the ground, the camera, the minimap, the controls and the five forms with
// their movement, the transforming robot model and the object-transformation component.
std::string FormsScene() {
    // The wheel paths in the controller's fields repeat the names given to Wheel below, so a
    // rename has to be made in both places. Front wheels come first, at positive z.
    const std::string car =
        Box("car", "[0, 0.5, 0]", "[2, 0.6, 4]", R"(, {"type": "VehicleController", "fields": {
              "wheels": ["car/FL", "car/FR", "car/BL", "car/BR"], "wheelRadius": 0.4,
              "suspensionRestLength": 0.4, "canDrive": true, "maxSpeed": 14}})",
            Wheel("FL", "[-0.9, -0.3, 1.4]") + Wheel("FR", "[0.9, -0.3, 1.4]") +
                Wheel("BL", "[-0.9, -0.3, -1.4]") + Wheel("BR", "[0.9, -0.3, -1.4]"));
    // The bike has two wheels, one of them steering, and keepUpright set. Its text leaves canDrive
    // out, unlike the car's, and FormChange checks that the change has it switched on.
    const std::string bike = Box("bike", "[0, 0.5, 0]", "[0.5, 0.6, 2]",
                                 R"(, {"type": "VehicleController", "fields": {
              "wheels": ["bike/F", "bike/B"], "steeringWheels": 1, "wheelRadius": 0.4,
              "suspensionRestLength": 0.4, "keepUpright": true}})",
                                 Wheel("F", "[0, -0.3, 0.9]") + Wheel("B", "[0, -0.3, -0.9]"));
    // Shared by the robot and the helicopter; the plane has its own text with the same ceiling and
    // a minThrottle. The ceiling of 60 is what the height limit in the Flight test is measured
    // against.
    const std::string fly = R"(, {"type": "FlightMovement", "fields": {"ceiling": 60}})";
    // Objects refer to each other by name or path, so names here and in the tests must agree. The
    // ground box is 1 high with its centre at -0.5, which puts the surface at y = 0. List order
    // matters in the controller's fields: "flyuibtns" holds the ground buttons first and the
    // flight buttons second, and the "playercams" entries are the camera targets for the robot and
    // for the change.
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
const char* kGenericAnimator = R"({
  "parameters": [{"name": "transform", "type": "int"}],
  "layers": [{"name": "Base", "default": "Start",
    "states": [{"name": "Start", "clip": 1}, {"name": "ToShape", "clip": 1}, {"name": "ToRobot", "clip": 1}],
    "transitions": [
      {"from": "Start", "to": "ToShape", "conditions": [{"parameter": "transform", "equals": 0}]},
      {"from": "Start", "to": "ToRobot", "conditions": [{"parameter": "transform", "equals": 1}]}]}]})";

// OnGround alone moves the dragon between its two looping states. The other parameters are
// declared without a transition that uses them. The state names in the transitions must match the
// "states" list letter for letter.
const char* kDragonAnimator = R"({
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

// A world built from text, with its own folder and database, so each test starts afresh. The game
// also keeps static state, which the constructor resets for the whole process: a test that builds
// a second FormsWorld must be done with the first, as the two-world tests below are.
class FormsWorld {
public:
    FormsWorld() {
        // A random number in the folder's name keeps test processes that run side by side from
        // sharing one database file.
        std::random_device seed;
        folder_ =
            std::filesystem::temp_directory_path() / ("mechtown-forms-" + std::to_string(seed()));
        std::filesystem::create_directories(folder_);
        // Static members such as flymode outlive a world, so values left by an earlier test are
        // cleared before anything new is built.
        game::ResetClassWideState();
        auto registry = std::make_shared<ClassRegistry>();
        RegisterEngineClasses(*registry);
        game::RegisterGameClasses(*registry);
        log.SetEchoLevel(LogLevel::Error);
        WorldSettings settings;
        // This folder is not created here: the scene and the animators come from the AddSource
        // calls below instead of files.
        settings.assetsDir = folder_ / "assets";
        world = std::make_unique<World>(registry, log, settings);
        InstallEngine(*world, EngineOptions{});
        game::InstallBindings(*world);
        // StartRun takes the store, so the store has to be opened and added first.
        store = &world->Add(Store::Open(folder_ / "progress.db", log));
        game::StartRun(*store);
        // Both animators are registered before the scene is loaded, because its Generic and Dragon
        // objects name them as their controllers.
        world->Get<AnimatorLibrary>().AddSource("Generic", kGenericAnimator);
        world->Get<AnimatorLibrary>().AddSource("Dragon", kDragonAnimator);
        auto& scenes = world->Get<SceneManager>();
        scenes.AddSource("forms", FormsScene());
        scenes.LoadNow("forms");
        Step();
    }
    // The world goes first, so that nothing in it is still using the folder's files when the
    // folder is deleted.
    ~FormsWorld() {
        world.reset();
        std::filesystem::remove_all(folder_);
    }
    // Every frame is a fixed 0.02 s, so one second is 50 frames and the timings in the tests do
    // not depend on the machine's speed.
    void Step(int frames = 1) { world->RunFrames(frames, 0.02f); }
    // Rounds to the nearest frame, because a quotient such as 2.1 / 0.02 may come out just under
    // 105 and a plain cast would then lose a frame. Times below half a frame run nothing.
    void Run(double seconds) { Step(static_cast<int>(std::lround(seconds / 0.02))); }
    // Throws with the path in the message, so a mistyped name fails the test readably instead of
    // dereferencing null. Objects that are switched off are found too, which the tests rely on.
    GameObject& Find(const std::string& path) {
        GameObject* o = world->Find(path);
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    }
    template <class T>
    T& Get(const std::string& path) {
        // The lookup goes through Find, so a wrong path throws here as well.
        return Find(path).Require<T>();
    }
    RO888RoboTransformControler& controller() {
        return Get<RO888RoboTransformControler>("Controls");
    }
    FollowCamera& camera() { return Get<FollowCamera>("Main Camera"); }
    // The form the controller names as current, which is not the same as what is switched on:
    // during a change from the robot it is already the new form while active() is empty, and just
    // after a request to go back to the robot it is still the old one.
    std::string live() { return controller().getcurrent_objplayer()->name(); }
    // The forms switched on now.
    std::vector<std::string> active() {
        // The result follows the fixed order of the list below, so tests may compare it with a
        // vector directly. Empty means that a change from the robot is under way.
        std::vector<std::string> on;
        for (const char* f : {"robot", "car", "bike", "helicopter", "plane"})
            if (Find(f).activeSelf()) on.push_back(f);
        return on;
    }
    // Changes form and waits for the sequence to end.
    void Become(const std::string& form, double wait = 2.6) {
        // The default wait of 2.6 s fits a change that starts from the robot, which ends between
        // 2.4 and 2.6 s. A change back to the robot ends between 3.4 and 3.6 s and needs a longer
        // wait.
        controller().start_transformationto_Obj(form);
        Run(wait);
    }

    // Declared before the world: members are destroyed in reverse order, so the log outlives the
    // world that was given it, even when the constructor throws part way.
    Log log;
    std::unique_ptr<World> world;
    // Refers to the store added to the world and is not owned here; it must not be used once the
    // world is gone.
    Store* store = nullptr;

private:
    std::filesystem::path folder_;
};

// One form as it should be at the end of a change. `request` is the name asked for and `object`
// the scene object that appears; they differ for the leopard, which uses the car's object.
struct FormCase {
    const char* request;
    const char* object;
    float rise;  // units above the robot's place
    // The follow camera's settings expected once the form is live.
    float distance, height;
    const char* panel;  // switched on at the end, or null
};

// Follows one change out and one back for each form. Checks just before and just after the
// expected end, at 2.4 and 2.6 s and later at 3.4 and 3.6 s, pin the duration to within 0.2 s.
TEST(FormChange, EachFormFromTheRobotAfterTwoAndAHalfSecondsAndBackToTheRobot) {
    const FormCase cases[] = {
        {"car", "car", 0, 15.8f, 7.58f, "VehiclePanel"},
        {"leopard", "car", 0, 15.8f, 7.58f, "VehiclePanel"},
        {"bike", "bike", 0, 9, 4, "BikePanel"},
        {"helicopter", "helicopter", 24, 44, 10, nullptr},
        {"plane", "plane", 34, 15, 5, nullptr},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.request);
        FormsWorld w;
        // Away from the scene's starting point, so a form that ignored the robot's place would be
        // caught. A height of 1 rests the robot's 2-high box on the ground.
        w.Find("robot").transform().SetPosition(Vec3(5, 1, 3));
        w.Step();
        // Read after a frame has run, so the heights below are relative to where the robot really
        // stands.
        const Vec3 start = w.Find("robot").transform().position();
        w.controller().start_transformationto_Obj(c.request);
        EXPECT_TRUE(w.active().empty());
        EXPECT_TRUE(w.Find("Animrobot").activeSelf());
        EXPECT_EQ(w.camera().target.TryGet(), &w.Find("Transforming").transform());
        EXPECT_FLOAT_EQ(w.camera().distance, 13);
        w.Run(1.5);
        EXPECT_TRUE(w.Find("Fx1").activeSelf());
        // The second effect is placed 8 units above the robot's place, which for a robot at height
        // 1 is a height of 9.
        EXPECT_NEAR(w.Find("Fx2").transform().position().y, start.y + 8, 1e-3);
        // 2.4 s since the request: still between forms.
        w.Run(0.9);
        EXPECT_TRUE(w.active().empty());
        // 2.6 s since the request: the new form must be the only one switched on.
        w.Run(0.2);
        EXPECT_EQ(w.active(), std::vector<std::string>{c.object});
        EXPECT_FALSE(w.Find("Animrobot").activeSelf());
        EXPECT_FALSE(w.Find("Fx1").activeSelf());
        EXPECT_EQ(w.camera().target.TryGet(), &w.Find(c.object).transform());
        EXPECT_FLOAT_EQ(w.camera().distance, c.distance);
        EXPECT_FLOAT_EQ(w.camera().height, c.height);
        EXPECT_EQ(w.Get<Minimap>("Map").player.TryGet(), &w.Find(c.object).transform());
        if (c.panel) {
            EXPECT_TRUE(w.Find(c.panel).activeSelf());
        }
        // Joystick2 starts switched on in the scene, so finding it off shows that the change to
        // the bike hid it.
        if (std::string(c.object) == "bike") {
            EXPECT_TRUE(w.Get<VehicleController>("bike").canDrive);
            EXPECT_FALSE(w.Find("Joystick2").activeSelf());
        }
        // Flyers appear in the air and start to fall at once. With the robot at height 1, the
        // helicopter appears at 25 and must still be above 22 here.
        if (c.rise > 0) {
            EXPECT_TRUE(w.Find("Joystick").activeSelf());
            EXPECT_LT(w.Find(c.object).transform().position().y, start.y + c.rise);  // falls
            EXPECT_GT(w.Find(c.object).transform().position().y, start.y + c.rise - 3);
        }

        // Back to the walking robot, where the form stands now.
        const Vec3 there = w.Find(c.object).transform().position();
        w.controller().start_transformationto_Obj("robot");
        // Unlike a change from the robot, this one leaves the old form both current and switched
        // on until the end.
        EXPECT_EQ(w.live(), c.object);
        w.Run(3.4);
        EXPECT_EQ(w.active(), std::vector<std::string>{c.object});
        w.Run(0.2);
        EXPECT_EQ(w.active(), std::vector<std::string>{"robot"});
        EXPECT_NEAR(w.Find("robot").transform().position().x, there.x, 0.05);
        // 44 is the robot's own camera distance, and the target is its Head, the first entry of
        // "playercams".
        EXPECT_FLOAT_EQ(w.camera().distance, 44);
        EXPECT_EQ(w.camera().target.TryGet(), &w.Find("robot/Head").transform());
        EXPECT_TRUE(w.Find("Joystick").activeSelf());
    }
}

// Covers three requests that must have no effect: the robot while it is already the robot, a
// second form during a change, and the car while it is already the car.
TEST(FormChange, RequestsWhileChangingAndForTheLiveFormChangeNothing) {
    FormsWorld w;
    w.controller().start_transformationto_Obj("robot");
    w.Step();
    EXPECT_EQ(w.active(), std::vector<std::string>{"robot"});
    w.controller().start_transformationto_Obj("car");
    // One second in, well before the change ends at about 2.5 s.
    w.Run(1);
    // The car is already named live: the request is a form-to-form one, refused while changing.
    w.controller().start_transformationto_Obj("plane");
    // The log line joins the requested name and the current one. Both messages are matched as
    // text, so rewording them in the controller breaks this test.
    EXPECT_TRUE(w.log.Contains("nextplanecurrcar"));
    EXPECT_TRUE(w.log.Contains("a transformation is running"));
    // Long enough for the change to the car to finish and for a wrongly accepted change to the
    // plane to show itself.
    w.Run(5);
    EXPECT_EQ(w.active(), std::vector<std::string>{"car"});
    w.controller().start_transformationto_Obj("car");
    // Longer than a change between forms takes, so a change that had started would be over and
    // visible.
    w.Run(4);
    EXPECT_EQ(w.active(), std::vector<std::string>{"car"});
    EXPECT_FALSE(w.controller().transforming());
}

// Only the two ends of the schedule are observed: calls are pending straight after the request and
// none are left at 6.1 s, just past the last one. The times of the earlier sounds are not checked.
TEST(FormChange, TheTransformationSoundIsScheduledAtTwoFiveAndSixSeconds) {
    FormsWorld w;
    w.controller().start_transformationto_Obj("bike");
    EXPECT_TRUE(w.controller().IsInvoking("playtransformsound"));
    w.Run(6.1);
    EXPECT_FALSE(w.controller().IsInvoking("playtransformsound"));
    EXPECT_FALSE(w.log.Contains("playtransformsound"));  // the name is found, no "no such" line
}

// Uses the car because it has all that a flight touches: a body, a panel and a VehicleController.
// No frame runs between onflymode and the checks after it, so each switch has to happen inside the
// call.
TEST(Flight, TakeOffAndLandingSwitchGravityButtonsCameraAndTheVehicle) {
    FormsWorld w;
    w.Become("car");
    Rigidbody& body = w.Get<Rigidbody>("car");
    auto& vehicle = w.Get<VehicleController>("car");
    w.controller().onflymode(true);
    EXPECT_TRUE(RO888RoboTransformControler::flymode);
    EXPECT_FALSE(body.useGravity());
    EXPECT_FALSE(w.Find("Ground buttons").activeSelf());
    EXPECT_TRUE(w.Find("Flight buttons").activeSelf());
    EXPECT_FALSE(w.Find("VehiclePanel").activeSelf());
    EXPECT_FALSE(vehicle.enabled());
    EXPECT_FLOAT_EQ(w.camera().distance, 27);
    EXPECT_FLOAT_EQ(w.camera().height, 6);
    w.controller().onflymode(false);
    EXPECT_TRUE(body.useGravity());
    EXPECT_TRUE(w.Find("VehiclePanel").activeSelf());
    // The joystick starts switched on in the scene; straight after landing it is still hidden, and
    // only the delayed call checked below shows it again.
    EXPECT_FALSE(w.Find("Joystick").activeSelf());
    EXPECT_TRUE(vehicle.enabled());  // drives again after a flight
    EXPECT_FLOAT_EQ(w.camera().height, 7.56f);
    // The pending end of climb switches the joystick back on.
    w.Run(2.1);
    EXPECT_TRUE(w.Find("Joystick").activeSelf());
    // With canDrive off the test feeds the vehicle itself through SetInput. The lap in the Vehicle
    // test leaves it on and drives through the input axes instead.
    vehicle.canDrive = false;
    vehicle.SetInput(1, 0, false);
    w.Run(2);
    EXPECT_GT(vehicle.forwardSpeed(), 3);
}

// Follows two static flags: car_trans_up_check is set only while the robot climbs, car_trans_check
// for as long as the flight lasts.
TEST(Flight, TheRobotClimbsForTwoSecondsThenOnlyDrifts) {
    FormsWorld w;
    const float y0 = w.Find("robot").transform().position().y;
    w.controller().onflymode(true);
    EXPECT_TRUE(game::Roboflycontroler::car_trans_up_check);
    w.Run(1.0);
    const float y1 = w.Find("robot").transform().position().y;
    EXPECT_GT(y1, y0 + 5);
    // 2.1 s after take-off in total, just past the end of the climb.
    w.Run(1.1);
    EXPECT_FALSE(game::Roboflycontroler::car_trans_up_check);
    EXPECT_TRUE(game::Roboflycontroler::car_trans_check);
    // The height at the end of the climb; from here on the robot may drift by at most half a unit
    // in a second.
    const float y2 = w.Find("robot").transform().position().y;
    w.Run(1);
    EXPECT_NEAR(w.Find("robot").transform().position().y, y2, 0.5);  // no gravity, no climb
    w.controller().onflymode(false);
    EXPECT_FALSE(game::Roboflycontroler::car_trans_check);
    // The robot's centre rests at about 1 on the ground, so a height below 2 means that it is
    // down.
    w.Run(4);
    EXPECT_LT(w.Find("robot").transform().position().y, 2);  // landed with gravity
}

// Flies the helicopter against the ceiling and then against the ground, and checks in a second
// world that the plane keeps moving without input.
TEST(Flight, FlyersStayUnderTheCeilingAndAboveTheGround) {
    FormsWorld w;
    w.Become("helicopter");
    w.Run(3);  // falls to the ground first: a new form starts on the ground
    auto& flight = w.Get<FlightMovement>("helicopter");
    w.controller().onflymode(true);
    // The third value is the climb: 1 here to go up, -1 further down to sink.
    flight.SetInput(1, 0.3f, 1);
    float highest = 0;
    // 400 frames are 8 s. The height is recorded on each frame, so even a brief overshoot of the
    // ceiling is caught.
    for (int i = 0; i < 400; ++i) {
        w.Step();
        highest = std::max(highest, w.Find("helicopter").transform().position().y);
    }
    EXPECT_GT(highest, 55);
    // The ceiling of 60 set in FormsScene, plus 0.3 of slack.
    EXPECT_LE(highest, 60.3f);
    flight.SetInput(0, 0, -1);
    w.Run(8);
    const float y = w.Find("helicopter").transform().position().y;
    // The ground's surface is at y = 0, so a flyer held at its clearance has a height equal to
    // groundClearance.
    EXPECT_NEAR(y, flight.groundClearance, 0.3);
    // The plane never stops in the air.
    FormsWorld p;
    // A new world resets the static flight flags, so the first world is not used from here on.
    p.Become("plane");
    p.controller().onflymode(true);
    const Vec3 a = p.Find("plane").transform().position();
    p.Run(1);
    // The product is 7.2: the plane must cover at least that many units in the one second, though
    // no input was set. 0.3 is its minThrottle in FormsScene.
    EXPECT_GT(glm::length(p.Find("plane").transform().position() - a), 0.3f * 30 * 0.8f);
}

// One flight from the ground and back. The height lock, gravity and inAir are checked together at
// each stage, since a take-off or landing that changes only some of them would leave the dragon
// hanging or unable to rise.
TEST(Dragon, TakesOffClimbsUnderTheCeilingAndLandsWithItsHeightLockedAgain) {
    FormsWorld w;
    auto& dragon = w.Get<game::DragonController>("Dragon");
    Rigidbody& body = w.Get<Rigidbody>("Dragon");
    auto height = [&] { return w.Find("Dragon").transform().position().y; };
    // Holds the button for exactly one frame. It has to be released again, because a virtual
    // button keeps its value until it is set anew, and the second press of Jump below must count
    // as a new one.
    auto press = [&](const char* button) {
        w.world->Get<Input>().SetVirtualButton(button, true);
        w.Step();
        w.world->Get<Input>().SetVirtualButton(button, false);
    };
    // Time to settle on the ground, where the body's height is locked.
    w.Run(0.5);
    EXPECT_TRUE(body.freezePosition().y);
    press("Jump");
    w.Run(0.2);
    EXPECT_GT(height(), 1);
    EXPECT_FALSE(body.freezePosition().y);
    w.Run(1.1);  // 1.2 s after the jump
    EXPECT_TRUE(dragon.inAir);
    EXPECT_FALSE(body.useGravity());
    w.world->Get<Input>().SetVirtualButton("Up", true);
    float highest = 0;
    // "Up" stays held for 500 frames, 10 s in all, enough to reach the ceiling and push against
    // it.
    for (int i = 0; i < 500; ++i) {
        w.Step();
        highest = std::max(highest, height());
    }
    w.world->Get<Input>().SetVirtualButton("Up", false);
    EXPECT_GT(highest, 30);     // it climbs
    // The dragon's own FlightMovement has a ceiling of 40 in FormsScene, not the 60 of the other
    // flyers.
    EXPECT_LE(highest, 40.3f);  // and stops at the ceiling
    press("Jump");              // flying off: it falls
    w.Step();
    EXPECT_FALSE(dragon.inAir);
    EXPECT_TRUE(body.useGravity());
    w.Run(4);
    EXPECT_LT(height(), 0.5f);
    EXPECT_TRUE(body.freezePosition().y);  // held on the ground again
}

// Drives the car round a square with simple steering towards the next corner, then lets it roll,
// then brakes. A second world checks that the two-wheeled bike keeps its balance.
TEST(Vehicle, DrivesALapOfABlockFromTheStickAndTheBikeStaysUpright) {
    FormsWorld w;
    w.Become("car");
    auto& car = w.Get<VehicleController>("car");
    // The lap is driven through the input axes, which needs canDrive on; without it the loop would
    // only run out its frames.
    ASSERT_TRUE(car.canDrive);
    Input& input = w.world->Get<Input>();
    Transform& body = w.Find("car").transform();
    const Vec3 start = body.position();
    // The corners of a 40 x 40 block, driven clockwise from the start as a player would: the
    // stick steers towards the next corner.
    const Vec3 corners[] = {start + Vec3(0, 0, 40), start + Vec3(40, 0, 40), start + Vec3(40, 0, 0),
                            start};
    // Index of the corner being driven to, and so also the number of corners already reached.
    int next = 0;
    int frames = 0;
    // The limit of 4000 frames, 80 s, ends the loop for a car that is stuck; `next` then stays
    // below 4 and the check after the loop fails.
    for (; frames < 4000 && next < 4; ++frames) {
        Vec3 to = corners[next] - body.position();
        // Only the direction along the ground matters; the car's height would distort the distance
        // and the angle.
        to.y = 0;
        // Within 5 units counts as reaching the corner. The pass goes straight to the next corner
        // without running the world.
        if (glm::length(to) < 5) {
            ++next;
            continue;
        }
        Vec3 ahead = body.rotation() * kForward;
        // Signed angle from the car's nose to the corner, positive to the right. Facing +Z with
        // the corner towards +X, the cross product's y is positive and the dot product 0, which
        // gives 90 degrees.
        const float error = glm::degrees(std::atan2(glm::cross(ahead, to).y, glm::dot(ahead, to)));
        // Full steering from 30 degrees of error on, and in proportion below that: 15 degrees give
        // half.
        input.SetVirtualAxis("Horizontal", std::clamp(error / 30.0f, -1.0f, 1.0f));
        input.SetVirtualAxis("Vertical", 0.6f);
        w.Step();
    }
    input.SetVirtualAxis("Horizontal", 0);
    input.SetVirtualAxis("Vertical", 0);
    EXPECT_EQ(next, 4) << "stuck before corner " << next << " after " << frames << " frames";
    // The last corner is the start itself, reached at under 5 units; the limit of 6 leaves a
    // little slack.
    EXPECT_LT(glm::length(body.position() - start), 6);
    EXPECT_EQ(car.wheelsOnGround(), 4);
    // The cosine of the tilt: 0.95 allows a lean of about 18 degrees.
    EXPECT_GT((body.rotation() * kUp).y, 0.95f);
    const float rolling = car.forwardSpeed();
    w.Run(1);  // no throttle: it slows down
    EXPECT_LT(car.forwardSpeed(), rolling - 1);
    // While the car is live, Jump works as its brake. It is held for the whole 3 s and then
    // released.
    input.SetVirtualButton("Jump", true);  // the brake
    w.Run(3);
    input.SetVirtualButton("Jump", false);
    EXPECT_LT(std::abs(car.forwardSpeed()), 0.3f);

    FormsWorld b;
    b.Become("bike");
    auto& bike = b.Get<VehicleController>("bike");
    bike.canDrive = false;
    bike.SetInput(1, 0.5f, false);
    b.Run(4);
    EXPECT_GT(bike.forwardSpeed(), 4);
    // 0.97 allows a lean of about 14 degrees after 4 s of driving under a steady input.
    EXPECT_GT((b.Find("bike").transform().rotation() * kUp).y, 0.97f);
}

// Walks through one change into a shape and back. At each end the robot, its controls, the generic
// model, the camera rig and the targets of both spawners have to switch together.
TEST(ObjectTransformation, IntoTheShapeAndBackWithTheSpawnersFollowing) {
    FormsWorld w;
    auto& t = w.Get<game::Transformation>("Shapes");
    auto& police = w.Get<game::PoliceAISpawner>("Police");
    auto& robots = w.Get<game::TransformableAISpawner>("AIRobots");

    // "TransformedList" holds one entry, so index 0 alone is valid. Another index is logged once
    // and leaves the robot as it was.
    t.TransformRobot(3);  // no such shape
    EXPECT_EQ(w.log.Find("no shape 3").size(), 1u);
    EXPECT_TRUE(w.Find("robot").activeSelf());

    w.Get<game::MyThirdPersonUserControl>("robot").armed = 2;
    t.TransformRobot(0);
    // The weapons are put away in the call itself, but the robot stays visible for the half second
    // that follows.
    EXPECT_EQ(w.Get<game::MyThirdPersonUserControl>("robot").armed, 0);
    EXPECT_TRUE(w.Find("robot").activeSelf());  // armed: half a second to lower the weapons
    w.Run(0.6);
    EXPECT_FALSE(w.Find("robot").activeSelf());
    EXPECT_FALSE(w.Find("RobotControls").activeSelf());
    EXPECT_TRUE(w.Find("Generic").activeSelf());
    // Read while the model is on screen; the heights of the shape and of the returning robot are
    // both measured from it.
    const Vec3 model = w.Find("Generic").transform().position();
    // The model's clips in kGenericAnimator last one second, so the change is well over by now.
    w.Run(2.2);
    EXPECT_FALSE(w.Find("Generic").activeSelf());
    EXPECT_TRUE(w.Find("Shape").activeSelf());
    EXPECT_TRUE(w.Find("ShapeControls").activeSelf());
    // Placed one unit above the model. The shape's body is kinematic, so gravity has not moved it
    // and the tight tolerance holds.
    EXPECT_NEAR(w.Find("Shape").transform().position().y, model.y + 1, 1e-3);
    EXPECT_EQ(w.Get<FreeLookCam>("Rig").target.TryGet(), &w.Find("Shape/Pivot").transform());
    EXPECT_EQ(police.Target.TryGet(), &w.Find("Shape"));
    EXPECT_EQ(robots.Target.TryGet(), &w.Find("Shape"));

    t.TransFormBack();
    EXPECT_FALSE(w.Find("Shape").activeSelf());
    // Waits at most 200 frames, 4 s, and stops on the first frame that shows the robot. Its body
    // is dynamic, so running on would let it fall away from the height checked below.
    for (int i = 0; i < 200 && !w.Find("robot").activeSelf(); ++i)
        w.Step();
    EXPECT_TRUE(w.Find("robot").activeSelf());
    EXPECT_TRUE(w.Find("RobotControls").activeSelf());
    EXPECT_NEAR(w.Find("robot").transform().position().y, model.y + 1, 1e-3);
    EXPECT_EQ(police.Target.TryGet(), &w.Find("robot"));
    EXPECT_EQ(robots.Target.TryGet(), &w.Find("robot"));
}

}  // namespace

namespace {

// The shipped level at game mode 1's level `level` with robot 0, its play started.
class ShippedLevel : public game_testing::ShippedLevel {
public:
    // Level 1 is the default, where the leopard and the bike are still locked; tests that need
    // them pass 2 or 3.
    explicit ShippedLevel(int level = 1)
        : game_testing::ShippedLevel({.level = level, .play = true}) {}
};

TEST(ShippedLevelForms, TheCarDrivesFromItsPanelFliesAndLandsAndTheHelicopterTakesOff) {
    ShippedLevel level;
    level.Click("Canvas/Controls/Robot Buttons/Forms/Car");
    level.Run(2.6);
    EXPECT_TRUE(level.Find("car").activeSelf());
    EXPECT_TRUE(
        level.Find("Canvas/Controls/Robot Buttons/Form Controls/VehiclePanel").activeInHierarchy());
    // Measured from here because the car appears wherever the robot stood in the level.
    const Vec3 start = level.At("car");
    level.input().SetVirtualAxis("Vertical", 1);
    level.Run(3);
    // A virtual axis holds its value until it is set again, so the throttle has to be returned to
    // 0 before take-off.
    level.input().SetVirtualAxis("Vertical", 0);
    EXPECT_GT(glm::distance(level.At("car"), start), 10);

    level.Click("Canvas/Controls/Robot Buttons/Ground/TakeOff");
    EXPECT_TRUE(
        level.Find("Canvas/Controls/Robot Buttons/Form Controls/Flight").activeInHierarchy());
    // Held for two seconds to climb, then released so that the landing is not fought by the input.
    level.input().SetVirtualButton("Up", true);
    level.Run(2);
    level.input().SetVirtualButton("Up", false);
    EXPECT_GT(level.At("car").y, 15);
    level.Click("Canvas/Controls/Robot Buttons/Form Controls/Flight/Land");
    level.Run(4);
    EXPECT_LT(level.At("car").y, 3);
    EXPECT_TRUE(level.Find("car").Require<VehicleController>().enabled());

    level.Click("Canvas/Controls/Robot Buttons/Forms/Heli");  // from a vehicle form: form to form
    // 3.6 s and not 2.6: a change that starts from a form other than the robot takes about a
    // second longer.
    level.Run(3.6);
    EXPECT_TRUE(level.Find("helicopter").activeSelf());
    EXPECT_FALSE(level.Find("car").activeSelf());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list. The other tests that end like this rely on the same thing.
    EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
}

TEST(ShippedLevelForms, TheLeopardOpensAtLevelTwoAndTheBikeAtLevelThree) {
    struct Row {
        int level;
        bool leopard, bike;  // the button changes form (else it shows the lock hint)
    };
    // At level 2, for example, the Leopard button must change the form and the Bike button must
    // show the hint.
    for (const Row& row : {Row{1, false, false}, Row{2, true, false}, Row{3, true, true}}) {
        SCOPED_TRACE(row.level);
        for (const char* button : {"Leopard", "Bike"}) {
            // A fresh level for each button, so that the form or the hint left by the first click
            // cannot affect the second.
            ShippedLevel level(row.level);
            level.Click(std::string("Canvas/Controls/Robot Buttons/Forms/") + button);
            const bool opens = std::string(button) == "Leopard" ? row.leopard : row.bike;
            // Checked straight after the click: exactly one of the two things happens, the hint or
            // the change.
            EXPECT_EQ(level.Find("Canvas/LockText").activeSelf(), !opens) << button;
            level.Run(2.6);
            // The leopard has no object of its own here; its button brings up "car".
            const char* form = std::string(button) == "Leopard" ? "car" : "bike";
            EXPECT_EQ(level.Find(form).activeSelf(), opens) << button;
        }
    }
}

TEST(ShippedLevelForms, TheRobotBecomesTheDragonThatFliesAndComesBack) {
    ShippedLevel level;
    level.Click("robot/Shape Buttons/Dragon");
    // Covers the model's clip, whose length GenericModelClips holds to between 1.5 and 2.5 s.
    level.Run(2.5);
    EXPECT_FALSE(level.Find("robot").activeSelf());
    EXPECT_TRUE(level.Find("Shapes/Dragon").activeSelf());
    EXPECT_TRUE(level.Find("Shapes/Shape Controls/Shape Canvas/Jump").activeInHierarchy());
    EXPECT_FALSE(level.Find("Canvas/Controls/Robot Buttons/Attack/robot").activeInHierarchy());
    EXPECT_EQ(level.Find("Police Spawner").Require<game::PoliceAISpawner>().Target.TryGet(),
              &level.Find("Shapes/Dragon"));
    EXPECT_EQ(
        level.Find("AI Robot Spawner").Require<game::TransformableAISpawner>().Target.TryGet(),
        &level.Find("Shapes/Dragon"));
    // The climb is measured from the dragon's own resting height, not from zero.
    const float ground = level.At("Shapes/Dragon").y;
    level.input().SetVirtualButton("Jump", true);
    level.Run(0.1);
    level.input().SetVirtualButton("Jump", false);
    // Gives the take-off time to turn into flight before "Up" is held; the Dragon test finds inAir
    // set at about this time after the jump.
    level.Run(1.3);
    level.input().SetVirtualButton("Up", true);
    level.Run(3);
    level.input().SetVirtualButton("Up", false);
    EXPECT_GT(level.At("Shapes/Dragon").y, ground + 10);
    // Changes back while the dragon is still high up, so the return has to work from the air as
    // well.
    level.Click("Shapes/Shape Controls/Shape Canvas/Back");
    level.Run(2.5);
    EXPECT_TRUE(level.Find("robot").activeSelf());
    EXPECT_FALSE(level.Find("Shapes/Dragon").activeSelf());
    EXPECT_TRUE(level.Find("Canvas/Controls/Robot Buttons/Attack/robot").activeInHierarchy());
    EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
}

// While the dragon is live the robot is hidden: none of the buttons that give it orders may be
// on screen or take a press, or it would change form or fire beside the dragon.
TEST(ShippedLevelForms, TheRobotsButtonsLeaveTheScreenWhileAShapeIsLive) {
    ShippedLevel level;
    auto& ui = level.world->Get<UISystem>();
    // Fixes the layout in pixels, so the spots remembered now can be tapped again later.
    ui.SetScreenSize(1280, 720);
    const std::string group = "Canvas/Controls/Robot Buttons/";
    // The order matters: spots[i] belongs to buttons[i], and index 1, the Car, is tapped by number
    // below.
    std::vector<std::string> buttons;
    for (const char* form : {"Robot", "Car", "Leopard", "Bike", "Heli", "Plane"})
        buttons.push_back(group + "Forms/" + form);
    for (const char* other : {"WeaponSwitch", "WeaponFire", "Ground/TakeOff", "Attack/robot/Rocket",
                              "Attack/robot/Jump", "Attack/robot/kick"})
        buttons.push_back(group + other);
    std::vector<Vec2> spots;
    // The object that a press at this spot would reach, or null where there is none.
    auto topmostAt = [&](Vec2 spot) {
        const auto hits = ui.RaycastAll(spot);
        return hits.empty() ? nullptr : hits.front().gameObject;
    };
    for (const std::string& path : buttons) {
        const auto rect = ui.ScreenRect(level.Find(path));
        // A stop and not just a failure, because the next line needs the rectangle.
        ASSERT_TRUE(rect) << path << " is not on screen";
        spots.push_back(rect->center());
        // Shows that each button can be pressed to begin with; without this the later check that
        // it cannot be reached would prove nothing.
        EXPECT_EQ(topmostAt(spots.back()), &level.Find(path)) << path;
    }

    level.Click("robot/Shape Buttons/Dragon");
    level.Run(2.5);
    ASSERT_TRUE(level.Find("Shapes/Dragon").activeSelf());
    EXPECT_TRUE(level.Find("Canvas/Controls/Joystick").activeInHierarchy()) << "the dragon's stick";
    // The shape's camera paints the whole picture: the follow camera under it is not drawn.
    const auto& shapeCamera =
        level.Find("Shapes/Shape Controls/Free Look/Camera").Require<Camera>();
    EXPECT_EQ(shapeCamera.clearFlags, CameraClearFlags::SolidColor);
    EXPECT_GT(shapeCamera.depth, level.Find("Main Camera").Require<Camera>().depth);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_FALSE(level.Find(buttons[i]).activeInHierarchy()) << buttons[i];
        // Being hidden is not enough: the old place of the button must not lead a press to it
        // either.
        EXPECT_NE(topmostAt(spots[i]), &level.Find(buttons[i])) << buttons[i];
    }
    // A tap where the car's button stood changes nothing.
    ui.PointerDown(spots[1]);
    ui.PointerUp(spots[1]);
    level.Run(3);
    EXPECT_FALSE(level.Find("car").activeSelf());
    EXPECT_FALSE(level.Find("robot").activeSelf());
    EXPECT_TRUE(level.Find("Shapes/Dragon").activeSelf());

    level.Click("Shapes/Shape Controls/Shape Canvas/Back");
    level.Run(2.5);
    ASSERT_TRUE(level.Find("robot").activeSelf());
    // The robot first settles where the generic model stood; the form row shows only while it
    // is on the ground.
    level.Run(1);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(topmostAt(spots[i]), &level.Find(buttons[i])) << buttons[i];
    ui.PointerDown(spots[1]);
    ui.PointerUp(spots[1]);
    level.Run(2.6);
    EXPECT_TRUE(level.Find("car").activeSelf()) << "the robot's buttons work again";
    EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
}

// The generic model of the object transformation, below its root "Shapes/Generic".
constexpr const char* kGeneric = "Shapes/Generic";
// The names under which the AnimatorLibrary loads the model's two clips; the second has to mirror
// the first.
constexpr const char* kToShape = "generic_robot_to_shape";
constexpr const char* kToRobot = "generic_shape_to_robot";

// The angle of the turn between two unit quaternions. q and -q are the same rotation, hence the
// absolute value, and min keeps rounding above 1 from making acos return NaN. For a quarter turn
// the dot product is about 0.707, acos gives 45 degrees, and doubled that is 90.
float DegreesBetween(const Quat& a, const Quat& b) {
    return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

// Compares the clips at their ends only: the way out starts at the model's placed pose, the way
// back ends there, and both share the folded pose in between. What happens midway is not compared.
TEST(GenericModelClips, RobotToShapeStartsAtTheStandingModelAndTheWayBackIsItsReverse) {
    ShippedLevel level;
    auto& library = level.world->Get<AnimatorLibrary>();
    const auto toShape = library.LoadClip(kToShape);
    const auto toRobot = library.LoadClip(kToRobot);
    for (const auto& clip : {toShape, toRobot}) {
        EXPECT_FALSE(clip->loop);  // held at its end, so the change completes once
        EXPECT_GE(clip->length, 1.5f);
        EXPECT_LE(clip->length, 2.5f);
    }
    // The loop reads both track lists with one index, so their sizes must agree before it starts.
    ASSERT_EQ(toShape->tracks.size(), toRobot->tracks.size());
    // Keeps the loop from passing on a clip that has next to no tracks.
    ASSERT_GT(toShape->tracks.size(), 10u);
    const float end = toShape->length;
    // Must be exactly equal, because `end` is used as the last moment of both clips.
    ASSERT_EQ(toRobot->length, end);
    for (std::size_t i = 0; i < toShape->tracks.size(); ++i) {
        const ClipTrack& there = toShape->tracks[i];
        const ClipTrack& back = toRobot->tracks[i];
        SCOPED_TRACE(there.path);
        // Tracks are paired by their place in the list, so both clips must list the parts in the
        // same order.
        ASSERT_EQ(back.path, there.path);
        // The model has not been switched on yet: its parts stand as the scene places them.
        const Transform& part = level.Find(std::string(kGeneric) + "/" + there.path).transform();
        // A track may move its part, turn it or both; a list without keys has nothing to sample
        // and is skipped.
        if (!there.position.empty()) {
            EXPECT_LT(glm::distance(Sample(there.position, 0), part.localPosition()), 1e-3f);
            EXPECT_LT(glm::distance(Sample(back.position, end), part.localPosition()), 1e-3f);
            EXPECT_LT(glm::distance(Sample(back.position, 0), Sample(there.position, end)), 1e-3f);
        }
        if (!there.rotation.empty()) {
            EXPECT_LT(DegreesBetween(Sample(there.rotation, 0), part.localRotation()), 0.1f);
            EXPECT_LT(DegreesBetween(Sample(back.rotation, end), part.localRotation()), 0.1f);
            EXPECT_LT(DegreesBetween(Sample(back.rotation, 0), Sample(there.rotation, end)), 0.1f);
        }
    }
}

// Where the model's parts stand in the model's own axes (metres from its feet, +Z its front).
class GenericParts {
public:
    // Gathers the drawn objects below the model once. Tests build this while the model is still
    // switched off, so inactive objects have to be visited too. The pointers and the level are
    // borrowed and must outlive this object.
    explicit GenericParts(ShippedLevel& level) : level_(level) {
        level.world->scene().ForEachObject([&](GameObject& o) {
            if (o.transform().IsChildOf(level.Find(kGeneric).transform()) &&
                o.GetComponent<MeshRenderer>())
                shapes_.push_back(&o);
        });
    }
    // `path` is relative to the model's root. The result is in the model's axes, so checks hold
    // wherever and whichever way the model stands in the level.
    Vec3 At(const std::string& path) {
        return Root().InverseTransformPoint(level_.At(std::string(kGeneric) + "/" + path));
    }
    // Turns one of the part's own axes into the world and then into the model's axes. A torso
    // lying forward, for example, has its up axis at a z near 1.
    Vec3 Axis(const std::string& path, const Vec3& axis) {
        const Transform& part = level_.Find(std::string(kGeneric) + "/" + path).transform();
        return Root().InverseTransformDirection(part.rotation() * axis);
    }
    // Over the centres of all its shapes: the highest, the lowest, the farthest from its
    // upright axis.
    float Highest() {
        // Starts below anything real, so the first shape replaces it. Centres are compared and not
        // outlines, so the true top of the model lies somewhat higher.
        float top = -1e9f;
        for (GameObject* o : shapes_)
            top = std::max(top, Root().InverseTransformPoint(o->transform().position()).y);
        return top;
    }
    float Lowest() {
        float low = 1e9f;
        for (GameObject* o : shapes_)
            low = std::min(low, Root().InverseTransformPoint(o->transform().position()).y);
        return low;
    }
    float Widest() {
        float far = 0;
        for (GameObject* o : shapes_) {
            const Vec3 p = Root().InverseTransformPoint(o->transform().position());
            // Distance from the upright axis along the ground; height plays no part.
            far = std::max(far, std::hypot(p.x, p.z));
        }
        return far;
    }
    std::size_t count() const { return shapes_.size(); }

private:
    Transform& Root() { return level_.Find(kGeneric).transform(); }
    ShippedLevel& level_;
    std::vector<GameObject*> shapes_;
};

const char* const kWheels[] = {"Left Front", "Left Back", "Right Front", "Right Back"};

// The first word names the leg: "Left Front" gives "Hips/Left Leg/Left Shin/Left Front
// Wheel/Tyre".
std::string WheelOf(const std::string& wheel) {
    const std::string side = wheel.substr(0, wheel.find(' '));
    return "Hips/" + side + " Leg/" + side + " Shin/" + wheel + " Wheel/Tyre";
}

// Follows the model frame by frame through the fold, then checks the folded pose part by part and
// the return to standing. Most limits are on directions: a component above 0.95 means within about
// 18 degrees of that axis.
TEST(ShippedLevelForms, TheGenericModelFoldsIntoALowBodyOnItsWheelsInOnePiece) {
    ShippedLevel level;
    GenericParts parts(level);
    ASSERT_GT(parts.count(), 20u);
    GameObject& generic = level.Find(kGeneric);
    level.Click("robot/Shape Buttons/Dragon");
    ASSERT_TRUE(generic.activeSelf());
    // Standing at the start of the change, as tall as the robot.
    EXPECT_GT(parts.Highest(), 5.5f);
    auto& clank = generic.Require<AudioSource>();
    float lowest = 1e9f, widest = 0;
    // -1 means that the sound has not been heard yet, so a sound that never plays fails the timing
    // check below.
    double clankAt = -1;
    // Runs until the model is switched off, at most 4 s. Counting from 1 makes i * 0.02 the time
    // at the end of the frame just run.
    for (int i = 1; i <= 200 && generic.activeSelf(); ++i) {
        level.Run(0.02);
        // Extremes over the whole fold, so a part that dips or swings out for a single frame is
        // caught.
        lowest = std::min(lowest, parts.Lowest());
        widest = std::max(widest, parts.Widest());
        if (clankAt < 0 && clank.isPlaying()) clankAt = i * 0.02;
    }
    ASSERT_FALSE(generic.activeSelf());
    EXPECT_NEAR(clankAt, 0.5, 0.05);  // the legs lock under the body
    // Nothing sank into the ground or flew off on the way.
    EXPECT_GT(lowest, 0);
    EXPECT_LT(widest, 3.5f);
    // Folded (the pose stays as the last frame wrote it): low, the torso lying forward...
    EXPECT_LT(parts.Highest(), 3.0f);
    EXPECT_GT(parts.Axis("Hips/Torso", kUp).z, 0.95f);
    // ...over the thighs, which point forward with the shins under them...
    for (const char* side : {"Left", "Right"}) {
        SCOPED_TRACE(side);
        const std::string leg = std::string("Hips/") + side + " Leg";
        // The leg's downward axis now points forward.
        EXPECT_GT(parts.Axis(leg, -kUp).z, 0.95f);
        EXPECT_LT(parts.At(leg + "/Thigh").y, parts.At("Hips/Torso/Chest").y - 0.5f);
        EXPECT_LT(parts.At(leg + "/" + side + " Shin/Shin").y, parts.At(leg + "/Thigh").y - 0.3f);
    }
    // ...the plates closed together over the head...
    const Vec3 left = parts.At("Hips/Torso/Left Plate/Plate");
    const Vec3 right = parts.At("Hips/Torso/Right Plate/Plate");
    const Vec3 head = parts.At("Hips/Torso/Neck/Helmet");
    EXPECT_LT(glm::distance(left, right), 1.2f);
    EXPECT_LT(glm::distance((left + right) * 0.5f, head), 0.8f);
    // ...and the wheels out at the sides, upright and on the ground.
    for (const char* wheel : kWheels) {
        SCOPED_TRACE(wheel);
        const Vec3 at = parts.At(WheelOf(wheel));
        // The tyre's up axis lies across the model, to either side, hence the absolute value.
        EXPECT_GT(std::abs(parts.Axis(WheelOf(wheel), kUp).x), 0.95f);
        EXPECT_GT(std::abs(at.x), 1.0f);
        EXPECT_NEAR(at.y, 0.55f, 0.1f);
    }

    // Back: the same model starts folded, plays the way back and ends standing.
    level.Click("Shapes/Shape Controls/Shape Canvas/Back");
    ASSERT_TRUE(generic.activeSelf());
    EXPECT_LT(parts.Highest(), 3.0f);  // from its first frame
    EXPECT_GT(parts.Axis("Hips/Torso", kUp).z, 0.95f);
    for (int i = 0; i < 200 && generic.activeSelf(); ++i)
        level.Run(0.02);
    EXPECT_GT(parts.Highest(), 5.5f);
    for (const char* wheel : kWheels)
        EXPECT_GT(std::abs(parts.Axis(WheelOf(wheel), kUp).z), 0.95f) << wheel;  // shin guards
}

// Records who is on screen and whom the police follow on every frame of a change out and back,
// then judges the whole recording: no gap, no overlap, and one change of target for each completed
// change.
TEST(ShippedLevelForms, EachChangeShowsTheModelForItsClipThenCompletesOnceWithTheNewShape) {
    ShippedLevel level;
    GameObject& robot = level.Find("robot");
    GameObject& generic = level.Find(kGeneric);
    GameObject& dragon = level.Find("Shapes/Dragon");
    auto& police = level.Find("Police Spawner").Require<game::PoliceAISpawner>();
    struct Frame {
        bool robot, generic, dragon;
        GameObject* target;
    };
    std::vector<Frame> frames;
    // Called once after each click as well as after each frame, so the very moment of the switch
    // is part of the recording.
    auto record = [&] {
        frames.push_back({robot.activeSelf(), generic.activeSelf(), dragon.activeSelf(),
                          police.Target.TryGet()});
    };
    level.Click("robot/Shape Buttons/Dragon");
    record();
    // 150 frames are 3 s, longer than the 2.5 s that a clip may last.
    for (int i = 0; i < 150; ++i) {
        level.Run(0.02);
        record();
    }
    level.Click("Shapes/Shape Controls/Shape Canvas/Back");
    record();
    for (int i = 0; i < 150; ++i) {
        level.Run(0.02);
        record();
    }
    // Exactly one of the robot, the model and the shape is on screen in every frame.
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].robot + frames[i].generic + frames[i].dragon, 1) << "frame " << i;
    // The model shows twice, each time for as long as its clip plays.
    std::vector<int> shown;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Opens a new counter at the first frame of each appearance. With the model off, on, on,
        // off, on the counts are 2 and 1. The test for i == 0 comes first so that index -1 is not
        // read.
        if (frames[i].generic && (i == 0 || !frames[i - 1].generic)) shown.push_back(0);
        if (frames[i].generic) ++shown.back();
    }
    auto& library = level.world->Get<AnimatorLibrary>();
    // Clip length in frames: 2 s would be 100. The tolerance of 2 below allows for the frames at
    // either end.
    const int toShape = static_cast<int>(std::lround(library.LoadClip(kToShape)->length / 0.02));
    const int toRobot = static_cast<int>(std::lround(library.LoadClip(kToRobot)->length / 0.02));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NEAR(shown[0], toShape, 2);
    EXPECT_NEAR(shown[1], toRobot, 2);
    // The spawners follow each completed change once: the dragon, then the robot.
    std::vector<GameObject*> targets;
    // Drops repeats in a row, so hundreds of frames shrink to the sequence of distinct targets.
    for (const Frame& f : frames)
        if (targets.empty() || targets.back() != f.target) targets.push_back(f.target);
    EXPECT_EQ(targets, (std::vector<GameObject*>{&robot, &dragon, &robot}));
    for (std::size_t i = 1; i < frames.size(); ++i) {
        // On a frame where the target changes the model must already be gone; following a shape
        // that is not there yet would be too early.
        if (frames[i].target != frames[i - 1].target) {
            EXPECT_FALSE(frames[i].generic) << "retargeted at frame " << i << " before the end";
        }
    }
    EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
}

TEST(ShippedLevelForms, ClearingTheDisplayHidesTheFormControlsAndShowingItBringsThemBack) {
    struct Row {
        int level;  // the bike opens at level 3
        const char* button;
        int panel;  // in the controller's playercanvas
    };
    // The bike's row needs level 3 to get past the lock; the index picks the matching panel from
    // the controller's list.
    for (const Row& row : {Row{1, "Car", 0}, Row{3, "Bike", 1}}) {
        SCOPED_TRACE(row.button);
        ShippedLevel level(row.level);
        auto& controller = level.Find("Robot Controls").Require<RO888RoboTransformControler>();
        level.Click(std::string("Canvas/Controls/Robot Buttons/Forms/") + row.button);
        level.Run(2.6);
        // Taken once and kept: hiding and showing only switches objects, so the reference stays
        // valid throughout.
        GameObject& panel = *controller.playercanvas[row.panel];
        ASSERT_TRUE(panel.activeInHierarchy());
        game::Manager::instance->ClearUI();
        EXPECT_FALSE(panel.activeInHierarchy());
        game::Manager::instance->ShowUI();
        EXPECT_TRUE(panel.activeInHierarchy());
        level.Click("Canvas/Controls/Robot Buttons/Ground/TakeOff");
        // The second entry holds the flight buttons; the first holds the ground ones.
        GameObject& flight = *controller.flyuibtns[1];
        ASSERT_TRUE(flight.activeInHierarchy());
        game::Manager::instance->ClearUI();
        EXPECT_FALSE(flight.activeInHierarchy());
    }
}

TEST(ShippedLevelForms, TheDragonsFireBreathsAreRemovedOnceTheirFlamesAreOut) {
    ShippedLevel level;
    level.Click("robot/Shape Buttons/Dragon");
    level.Run(2.5);
    // Counts by exact name over the whole scene, so the fire objects must keep the name
    // "DragonFire" for this test to see them.
    auto copies = [&] {
        int n = 0;
        level.world->scene().ForEachObject([&](GameObject& o) {
            if (o.name() == "DragonFire") ++n;
        });
        return n;
    };
    int most = 0;
    for (int i = 0; i < 20; ++i) {
        level.Click("Shapes/Shape Controls/Shape Canvas/Bite");
        // Counted right after the press, before time passes, which is when the number is at its
        // highest.
        most = std::max(most, copies());
        level.Run(0.3);
    }
    EXPECT_GE(most, 2);  // breaths overlap...
    // Breaths start 0.3 s apart, so at most five at once means that each lasts no more than about
    // 1.5 s.
    EXPECT_LE(most, 5);  // ...but twenty in six seconds do not pile up
    // The last breath started 1.8 s before the next check, so all of them have to be gone.
    level.Run(1.5);
    EXPECT_EQ(copies(), 0);
}

}  // namespace

namespace {

// Each form shows its own controls only: the vehicle's pedals go with the car, the walking
// robot's actions stay away while another form is live and come back with the robot.
TEST(ShippedLevelForms, EachFormShowsOnlyItsOwnControls) {
    ShippedLevel level(2);
    const std::string buttons = "Canvas/Controls/Robot Buttons/";
    // Looks at the whole chain of parents, because a control may be hidden by switching off the
    // group it sits in.
    auto shown = [&](const std::string& path) {
        return level.Find(buttons + path).activeInHierarchy();
    };
    const std::string pedals = "Form Controls/VehiclePanel";
    const std::vector<std::string> actions = {"Attack/robot/Jump", "Attack/robot/kick",
                                              "Attack/robot/Sprint", "Attack/robot/Crouch",
                                              "Attack/robot/GroundPunch"};
    struct Step {
        const char* form;
        bool pedals;
        bool actions;
    };
    // The four changes run one after another in the same level, so controls left over from the
    // form before would show up. The helicopter has neither pedals nor robot actions.
    for (const Step& step : {Step{"Car", true, false}, Step{"Robot", false, true},
                             Step{"Heli", false, false}, Step{"Robot", false, true}}) {
        SCOPED_TRACE(step.form);
        level.Click(buttons + "Forms/" + step.form);
        level.Run(6);  // a change of form back to the robot takes longer than one from it
        EXPECT_EQ(shown(pedals), step.pedals);
        for (const std::string& action : actions)
            EXPECT_EQ(shown(action), step.actions) << action;
    }
    EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
}

// Locked forms look locked before they are pressed: greyer than the open form buttons.
TEST(ShippedLevelForms, LockedFormButtonsLookLockedUntilTheirLevel) {
    struct Row {
        int level;
        bool leopardOpen, bikeOpen;  // the leopard opens at level 2, the bike at level 3
    };
    for (const Row& row : {Row{1, false, false}, Row{2, true, false}, Row{3, true, true}}) {
        SCOPED_TRACE(row.level);
        ShippedLevel level(row.level);
        // The colour of the button's own Image, read without pressing anything.
        auto colour = [&](const char* form) {
            return level.Find(std::string("Canvas/Controls/Robot Buttons/Forms/") + form)
                .Require<Image>()
                .color;
        };
        // The car is open at each of these levels, so its button gives the look of an open one.
        const Color open = colour("Car");
        // Compares two truths: the colours must match when the form is open and must differ when
        // it is locked.
        EXPECT_EQ(colour("Leopard") == open, row.leopardOpen);
        EXPECT_EQ(colour("Bike") == open, row.bikeOpen);
        if (!row.bikeOpen) {
            const Color locked = colour("Bike");
            // Grey has nearly equal red and blue. If the open colour had a gap of 0.6 between
            // them, the locked one would have to stay below 0.3.
            EXPECT_LT(std::abs(locked.r - locked.b), std::abs(open.r - open.b) / 2) << "grey";
            // A locked button changes its tint only and does not fade.
            EXPECT_EQ(locked.a, open.a);
        }
    }
}

}  // namespace

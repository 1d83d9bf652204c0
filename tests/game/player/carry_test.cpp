/*
 * Tests how the robot lifts a car, holds it and throws it, and how the on-screen buttons follow.
 * Open registers the animator and the free car body, loads the text from CarryScene and runs a
 * frame, and every test does this in a world of its own. A pick-up starts with PickTheCar, goes
 * through the hand's trigger touching an object, and shows in HandPickUp's Car until ThrowTheCar
 * lets go. Both halves depend on contacts and clips, so the tests let frames pass between a call
 * and its checks.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlayerScene.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/HandPickUp.h"
#include "game/player/MyThirdPersonCharacter.h"
#include "game/player/MyThirdPersonUserControl.h"
#include "game/player/UIControlsHandler.h"

using namespace engine;
using game::HandPickUp;
using game::UIControlsHandler;
using robot_testing::RobotWorld;

namespace {

// These names become scene objects in CarryScene and are also written out as the handler's field
// values there, so a rename has to be made in both places.
const char* kButtons[] = {"TransformBtn", "KickBtn",    "JumpBtn",     "MoveJoystick",
                          "AimJoystick",  "CarPickBtn", "CarThrowBtn", "Gunbtn"};

// The walking robot facing +z on a floor, its hand trigger (off until a pick-up) with the grip
// point, the context buttons (the throw button hidden), and `car` (objects on layer 9 count as
// cars).
std::string CarryScene(const std::string& car) {
    std::string buttons;
    // Each entry ends with a comma, which is valid because the camera object follows the last one.
    for (const char* b : kButtons)
        buttons += std::string(R"({"name": ")") + b + R"(", "active": )" +
                   (std::string(b) == "CarThrowBtn" ? "false" : "true") + "},";
    // CarLayer 512 is the bit for layer 9 (1 << 9), the layer of the cars in these tests; the
    // robot itself is on layer 8 and so outside that mask. The hand's trigger is a unit cube
    // centred at (0, 1.5, 3), which has to overlap the car placed by Car for a pick-up to catch
    // it.
    return R"({"objects": [)" + buttons + R"(
      {"name": "Main Camera", "tag": "MainCamera"},
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
      {"name": "Controls", "components": [{"type": "WeaponController"}]},
      {"name": "Robot", "layer": 8, "components": [
        {"type": "Rigidbody", "fields": {"mass": 100}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 2, "center": [0, 1, 0]}},
        {"type": "Animator", "fields": {"controller": "Robot"}},
        {"type": "MyThirdPersonCharacter", "fields": {"GroundLayer": 1, "m_GroundCheckDistance": 0.3,
          "HandCollider": "Robot/Hand"}},
        {"type": "MyThirdPersonUserControl", "fields": {"WC": "Controls"}},
        {"type": "UIControlsHandler", "fields": {"Anim": "Robot", "Character": "Robot", "CharacterInput": "Robot",
          "TransformBtn": "TransformBtn", "KickBtn": "KickBtn", "JumpBtn": "JumpBtn", "MoveJoystick": "MoveJoystick",
          "AimJoystick": "AimJoystick", "CarPickBtn": "CarPickBtn", "CarThrowBtn": "CarThrowBtn", "Gunbtn": "Gunbtn",
          "EnableCarCheck": true, "CarLayer": 512, "offsetForPickup": [0, 3, 3]}}],
       "children": [{"name": "Hand", "position": [0, 1.5, 3], "components": [
          {"type": "Rigidbody", "fields": {"isKinematic": true}},
          {"type": "BoxCollider", "enabled": false, "fields": {"isTrigger": true, "size": [1, 1, 1]}},
          {"type": "HandPickUp", "fields": {"ParentAnim": "Robot", "Ref": "Robot/Hand/Grip"}}],
         "children": [{"name": "Grip", "position": [0, 0.5, 0], "rotation": [0, 90, 0]}]}]})" +
           (car.empty() ? "" : "," + car) + "]}";
}

// The box spans y 0.75 to 2.25 and z 1.5 to 5.5, so the hand's cube (y 1 to 2, z 2.5 to 3.5) lies
// wholly inside it and touches as soon as it is switched on. Gravity is off so that the car waits
// at that height. `extra` needs a leading comma.
std::string Car(const std::string& tag, const std::string& extra = "") {
    return R"({"name": "Car", "tag": ")" + tag +
           R"(", "layer": 9, "position": [0, 1.5, 3.5], "components": [
        {"type": "Rigidbody", "fields": {"mass": 1200, "useGravity": false}},
        {"type": "BoxCollider", "fields": {"size": [2, 1.5, 4]}})" +
           extra + "]}";
}

// The animator and the template are registered before the level loads, because the scene and the
// traffic car name them. The frame at the end lets the components run once before a test gives
// orders.
void Open(RobotWorld& w, const std::string& car) {
    w.AddAnimator("Robot", robot_testing::kRobotAnimator);
    w.AddTemplate("FreeCar", R"({"name": "FreeCar", "components": [
        {"type": "Rigidbody", "fields": {"mass": 1200}}, {"type": "BoxCollider", "fields": {"size": [2, 1.5, 4]}}]})");
    w.LoadLevel(CarryScene(car));
    w.Step();
}

// Looked up on each call; a missing component throws and so fails the test, where a null pointer
// would crash it.
HandPickUp& Hand(RobotWorld& w) {
    return w.Get<HandPickUp>("Robot/Hand");
}
game::MyThirdPersonCharacter& Robot(RobotWorld& w) {
    return w.Get<game::MyThirdPersonCharacter>("Robot");
}

// Picks up, waits out the pick-up clip, throws and waits 0.3 s.
void PickAndThrow(RobotWorld& w) {
    // One second is the length of the "car pick" clip. The 0.3 s after the throw is enough for the
    // release but ends before the one-second "car throw" clip does.
    Robot(w).PickTheCar();
    w.Run(1.0);
    Robot(w).ThrowTheCar();
    w.Run(0.3);
}

// Follows one body through its three settings: 1200 with dynamic motion in the scene, 1 and
// kinematic in the hand, 2500 and dynamic again after the throw. A car tagged PoliceCar is held as
// the same object, not as a copy.
TEST(CarPickUp, APoliceCarIsHeldAsItselfAndThrownAlongTheRobotsForward) {
    RobotWorld w;
    Open(w, Car("PoliceCar"));
    Robot(w).PickTheCar();
    w.Step(3);
    GameObject& car = w.Find("Robot/Hand/Car");
    ASSERT_EQ(Hand(w).Car.TryGet(), &car);
    // The held car takes the pose of the Grip child relative to the hand: half a unit up and
    // turned 90 degrees about y.
    EXPECT_NEAR(glm::distance(car.transform().localPosition(), Vec3(0, 0.5f, 0)), 0, 1e-4f);
    EXPECT_NEAR(car.transform().localEulerAngles().y, 90, 1e-3f);
    Rigidbody& body = *car.GetComponent<Rigidbody>();
    EXPECT_TRUE(body.isKinematic());
    EXPECT_EQ(body.mass(), 1);
    EXPECT_FALSE(body.useGravity());
    EXPECT_FALSE(w.Get<Collider>("Robot/Hand").enabled());  // one car per pick-up
    w.Run(1.0);
    Robot(w).ThrowTheCar();
    w.Run(0.3);
    EXPECT_EQ(car.transform().parent(), nullptr);
    EXPECT_FALSE(Hand(w).Car);
    EXPECT_FALSE(body.isKinematic());
    EXPECT_TRUE(body.useGravity());
    EXPECT_EQ(body.mass(), 2500);
    // The force gives 8,000,000 / 2500 = 3200 units per second squared, so a step longer than
    // 1/160 s already passes 20.
    EXPECT_GT(body.velocity().z, 20);  // 8,000,000 along +z on 2500 kg for a step
}

// The object that was touched stays in the scene but is switched off, and a new object made from
// the FreeCar template hangs in the hand. The extra component supplies that template.
TEST(CarPickUp, ATrafficCarIsReplacedInTheHandByItsFreeBody) {
    RobotWorld w;
    Open(
        w,
        Car("TrafficCar",
            R"(, {"type": "TrafficCar", "fields": {"ReplacementBody": {"template": "FreeCar"}}})"));
    Robot(w).PickTheCar();
    w.Step(3);
    EXPECT_FALSE(w.Find("Car").activeSelf());
    ASSERT_TRUE(Hand(w).Car);
    // Taken while the car is held, because the throw empties the hand's Car and the object could
    // not be reached through it afterwards.
    GameObject& held = *Hand(w).Car;
    EXPECT_EQ(held.name(), "FreeCar");
    EXPECT_EQ(held.transform().parent(), &w.Find("Robot/Hand").transform());
    EXPECT_FALSE(held.GetComponent<Rigidbody>()->useGravity());
    w.Run(1.0);
    Robot(w).ThrowTheCar();
    w.Run(0.3);
    EXPECT_EQ(held.transform().parent(), nullptr);
    EXPECT_GT(held.GetComponent<Rigidbody>()->velocity().z, 20);
}

// Body, layer and place are the same as in the police car test; the tag alone differs, so this
// shows that the tag decides what can be held.
TEST(CarPickUp, AnyOtherTouchHoldsNothingAndThrowingThenHurlsNothing) {
    RobotWorld w;
    Open(w, Car("PoliceMan"));
    PickAndThrow(w);
    EXPECT_FALSE(Hand(w).Car);
    EXPECT_EQ(w.Find("Car").transform().parent(), nullptr);
    // With nothing caught the trigger stays on, whereas a successful pick-up switches it off.
    EXPECT_TRUE(w.Get<Collider>("Robot/Hand").enabled());
    // Neither the held mass of 1 nor the thrown mass of 2500 was applied.
    EXPECT_EQ(w.Find("Car").GetComponent<Rigidbody>()->mass(), 1200);
}

// No car is in the scene, so the buttons here follow the progress of the one-second clips and not
// a held object. The checks sit in the middle of each clip and close to its end.
TEST(ContextButtons, FollowThePickUpAndTheThrowThroughTheirClips) {
    RobotWorld w;
    Open(w, "");
    auto& handler = w.Get<UIControlsHandler>("Robot");
    auto shown = [&](const char* b) { return w.Find(b).activeSelf(); };
    w.Step(3);
    EXPECT_FALSE(shown("CarPickBtn"));  // nothing in reach
    EXPECT_TRUE(shown("KickBtn") && shown("Gunbtn") && shown("TransformBtn"));

    Robot(w).PickTheCar();
    w.Run(0.5);
    EXPECT_TRUE(handler.pickkick);
    EXPECT_FALSE(shown("KickBtn") || shown("Gunbtn") || shown("TransformBtn"));
    EXPECT_FALSE(shown("CarThrowBtn"));
    w.Run(0.5);  // past 90 % of the pick-up clip, with nothing held
    EXPECT_TRUE(shown("CarThrowBtn"));
    EXPECT_FALSE(handler.EnableCarCheck);

    Robot(w).ThrowTheCar();
    w.Run(0.5);
    EXPECT_FALSE(shown("Gunbtn"));
    EXPECT_TRUE(shown("CarThrowBtn"));
    // This makes 0.95 s since the throw, late in its clip: the throw button goes and the car check
    // is on again. The kick and gun buttons are checked a few frames later.
    w.Run(0.45);
    EXPECT_FALSE(shown("CarThrowBtn"));
    EXPECT_TRUE(handler.EnableCarCheck);
    EXPECT_FALSE(handler.pickkick);
    w.Step(5);
    EXPECT_TRUE(shown("KickBtn") && shown("Gunbtn"));

    // Starts the base layer's state directly, since no transition in kRobotAnimator leads to it.
    // The earlier part of the test ran on the "Cars" layer. This state also takes away the sticks
    // and the jump button.
    w.Get<Animator>("Robot").Play("CarPickUp");
    w.Step();
    for (const char* b : {"MoveJoystick", "AimJoystick", "JumpBtn", "CarPickBtn", "CarThrowBtn",
                          "KickBtn", "TransformBtn"}) {
        EXPECT_FALSE(shown(b)) << b;
    }
}

// Each row sets the button by hand and expects the handler to correct it. Two rows start from the
// wrong state in opposite directions, and the armed rows show that a weapon keeps the button off
// with a car in reach or without one.
TEST(ContextButtons, ThePickUpButtonShowsForACarInReachUnlessTheRobotIsArmed) {
    struct Case {
        const char* what;
        bool carBelowTheHand;
        int armed;
        bool buttonBefore;
        bool buttonAfter;
    };
    const Case cases[] = {{"car in reach", true, 0, false, true},
                          {"nothing in reach", false, 0, true, false},
                          {"armed, car in reach, button was off", true, 1, false, false},
                          {"armed, nothing in reach", false, 1, true, false}};
    for (const Case& c : cases) {
        RobotWorld w;
        // The handler's pick-up offset (0, 3, 3) lies straight above the centre of this box, whose
        // top is at y = 1. The box needs layer 9 to count as a car.
        std::string car = R"({"name": "Parked", "layer": 9, "position": [0, 0.5, 3], "components": [
            {"type": "BoxCollider", "fields": {"size": [2, 1, 4]}}]})";
        Open(w, c.carBelowTheHand ? car : "");
        w.Get<game::MyThirdPersonUserControl>("Robot").Arm(c.armed);
        w.Find("CarPickBtn").SetActive(c.buttonBefore);
        w.Step(2);
        EXPECT_EQ(w.Find("CarPickBtn").activeSelf(), c.buttonAfter) << c.what;
    }
}

}  // namespace

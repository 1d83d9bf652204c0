/*
 * Plays clips on small models and compares the transforms the animator wrote with values worked
 * out by hand. Except in the test of bad avatar files, the texts go into the library first, then
 * an object "A" that names the controller is loaded, parameters or weights are set, and the world
 * is stepped. The step is needed before a changed parameter shows in the pose. Clips that hold one
 * position let the pose reveal the blend weights, whatever the play time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AnimTestWorld.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Transform.h"

using namespace engine;
using anim_testing::AnimWorld;
using anim_testing::Controller;

namespace {

// A clip that holds the object at `path` at `position`.
std::string Hold(const std::string& path, const std::string& position, float length = 1) {
    // One key at time 0 keeps the position constant, so the length affects timing but not the
    // pose. to_string writes plain decimals: 0.5 becomes 0.500000, the same number in JSON.
    return R"({"length": )" + std::to_string(length) + R"(, "loop": true, "tracks": [{"path": ")" +
           path + R"(", "position": [[0, )" + position + "]]}]}";
}

// "A" with an animator and the children of `children`.
Animator& LoadModel(AnimWorld& w, const std::string& controller, const std::string& children,
                    const std::string& fields = "") {
    w.library().AddSource("c", controller);
    // The extra fields are pasted right after the controller entry, so they must be empty or begin
    // with a comma. The children are a comma-separated list without brackets, which are added
    // here.
    w.t.Load(R"({"objects": [{"name": "A", "components": [
        {"type": "Animator", "fields": {"controller": "c")" +
             fields + R"(}}], "children": [)" + children + "]}]}");
    return *w.t.Find("A").GetComponent<Animator>();
}

const char* kLamp = R"({"name": "Lamp"})";

Vec3 LampAt(AnimWorld& w) {
    return w.t.Find("A/Lamp").transform().localPosition();
}

TEST(AnimationBlends, OneDimensionBlendsTheNeighboursOfTheParameterAndKeepsThemInStep) {
    AnimWorld w;
    w.library().AddClipSource("still", Hold("Lamp", "[0, 0, 0]", 1));
    w.library().AddClipSource("walk", Hold("Lamp", "[10, 0, 0]", 2));
    w.library().AddClipSource("run", Hold("Lamp", "[20, 0, 0]", 0.5));
    Animator& a = LoadModel(w,
                            Controller(R"({"name": "Forward", "type": "float"})",
                                       R"({"name": "Move", "blend": {"parameter": "Forward",
                                              "motions": [{"clip": "still", "threshold": 0},
                                                          {"clip": "walk", "threshold": 1},
                                                          {"clip": "run", "threshold": 3}]}})",
                                       ""),
                            kLamp);
    // Weights are linear between two thresholds: at 2, half way from 1 to 3, walk and run count
    // half each, 0.5 * 10 + 0.5 * 20 = 15. Outside the range the end clip plays alone, so -1 gives
    // 0 and 7 gives 20.
    const struct {
        float forward;
        float x;
    } rows[] = {{-1, 0}, {0, 0}, {0.25f, 2.5f}, {1, 10}, {2, 15}, {3, 20}, {7, 20}};
    for (const auto& row : rows) {
        a.SetFloat("Forward", row.forward);
        w.t.Step(1, 0.01f);
        EXPECT_NEAR(LampAt(w).x, row.x, 1e-4f) << "Forward " << row.forward;
    }
    // Half way between clips of 1 s and 2 s, a pass takes 1.5 s.
    a.SetFloat("Forward", 0.5f);
    // Starts the state again at time 0, dropping the time spent in the rows above. The 15 steps
    // then cover 0.75 s, half of the blended pass.
    a.Play("Move");
    w.t.Step(15, 0.05f);
    EXPECT_NEAR(a.GetNormalizedTime(), 0.5f, 1e-4f);
}

TEST(AnimationBlends, TwoDimensionBlendsByDirectionOrByGradientBands) {
    AnimWorld w;
    w.library().AddClipSource("idle", Hold("Lamp", "[0, 0, 0]"));
    w.library().AddClipSource("ahead", Hold("Lamp", "[0, 0, 10]"));
    w.library().AddClipSource("fast", Hold("Lamp", "[0, 0, 20]"));
    w.library().AddClipSource("right", Hold("Lamp", "[10, 0, 0]"));
    w.library().AddClipSource("left", Hold("Lamp", "[-10, 0, 0]"));
    const std::string parameters =
        R"({"name": "Turn", "type": "float"}, {"name": "Forward", "type": "float"})";
    struct Row {
        float turn, forward;
        Vec3 lamp;
    };
    struct Case {
        const char* what;
        const char* blend;
        std::vector<Row> rows;
    };
    // The point (0.5, 0.5) lies sqrt(0.5), about 0.707, from the centre. Ahead and right share
    // that weight equally and idle takes the rest, so the lamp moves 10 * 0.354 = 3.54 along x and
    // along z.
    const float h = 10 * 0.5f * std::sqrt(0.5f);
    // The directional blend holds a clip beyond its point, so (0, 3) still gives 10. The cartesian
    // blend has two clips straight ahead, at 0.5 and 1; at 0.75 both count half, (10 + 20) / 2 =
    // 15.
    const Case cases[] = {
        {"directional",
         R"("type": "directional", "motions": [
            {"clip": "idle", "position": [0, 0]}, {"clip": "ahead", "position": [0, 1]},
            {"clip": "right", "position": [1, 0]}, {"clip": "left", "position": [-1, 0]}])",
         {{0, 0, {0, 0, 0}},
          {0, 0.5f, {0, 0, 5}},
          {0, 3, {0, 0, 10}},
          {0.5f, 0.5f, {h, 0, h}},
          {-1, 0, {-10, 0, 0}},
          {-0.5f, 0, {-5, 0, 0}}}},
        {"cartesian",
         R"("type": "cartesian", "motions": [
            {"clip": "idle", "position": [0, 0]}, {"clip": "ahead", "position": [0, 0.5]},
            {"clip": "fast", "position": [0, 1]}, {"clip": "right", "position": [1, 0]},
            {"clip": "left", "position": [-1, 0]}])",
         {{0, 0, {0, 0, 0}},
          {0, 0.25f, {0, 0, 5}},
          {0, 0.75f, {0, 0, 15}},
          {0, 1, {0, 0, 20}},
          {1, 0, {10, 0, 0}},
          {-0.5f, 0, {-5, 0, 0}}}},
    };
    for (const Case& c : cases) {
        Animator& a = LoadModel(
            w,
            Controller(parameters,
                       std::string(R"({"name": "Move", "blend": {"parameters": ["Turn", "Forward"],
                                   )") +
                           c.blend + "}}",
                       ""),
            kLamp);
        for (const Row& row : c.rows) {
            a.SetFloat("Turn", row.turn);
            a.SetFloat("Forward", row.forward);
            w.t.Step(1, 0.01f);
            const Vec3 at = LampAt(w);
            EXPECT_NEAR(at.x, row.lamp.x, 1e-3f)
                << c.what << " " << row.turn << ", " << row.forward;
            EXPECT_NEAR(at.z, row.lamp.z, 1e-3f)
                << c.what << " " << row.turn << ", " << row.forward;
        }
    }
}

TEST(AnimationRootMotion, TheRootTrackMovesAndTurnsTheObjectAcrossPassesOnlyWhenApplied) {
    AnimWorld w;
    // Two metres ahead and a quarter turn left per pass of one second.
    w.library().AddClipSource("stride", R"({"length": 1, "loop": true, "tracks": [
        {"path": "", "position": [[0, [0, 0, 0]], [1, [0, 0, 2]]],
                     "rotation": [[0, [0, 0, 0]], [1, [0, -90, 0]]]},
        {"path": "Lamp", "position": [[0, [0, 1, 0]], [1, [0, 3, 0]]]}]})");
    w.library().AddClipSource("march", R"({"length": 0.5, "loop": true, "tracks": [
        {"path": "", "position": [[0, [0, 0, 0]], [0.5, [0, 0, 1]]]}]})");
    // March covers 1 m in 0.5 s, which is 2 m/s. The 25 steps make 1.25 s and cross two loop ends,
    // where the key jumps from 1 back to 0; the object must carry on to 2.5 m instead of jumping
    // back.
    Animator& a = LoadModel(w, Controller("", R"({"name": "March", "clip": "march"})", ""), kLamp,
                            R"(, "applyRootMotion": true)");
    Transform& root = w.t.Find("A").transform();
    root.SetEulerAngles(Vec3(0, 90, 0));  // facing +x
    w.t.Step(25, 0.05f);                  // two and a half passes
    EXPECT_NEAR(root.position().x, 2.5f, 1e-3f);
    EXPECT_NEAR(root.position().z, 0, 1e-3f);
    // 2 m/s over a step of 0.05 s. It shows on x, not z, because the movement is given after the
    // object's turn toward +x.
    EXPECT_NEAR(a.deltaPosition().x, 0.1f, 1e-4f);

    a.applyRootMotion = false;
    w.t.Step(4, 0.05f);
    EXPECT_NEAR(root.position().x, 2.5f, 1e-3f) << "reported, not applied";
    EXPECT_NEAR(a.deltaPosition().x, 0.1f, 1e-4f);

    // Turning while it walks: 1.5 passes turn it 135 degrees left.
    Animator& b = LoadModel(w, Controller("", R"({"name": "Stride", "clip": "stride"})", ""), kLamp,
                            R"(, "applyRootMotion": true)");
    Transform& walker = w.t.Find("A").transform();
    w.t.Step(30, 0.05f);
    // A turn of -90 degrees per second over 1.5 s makes -135, which reads back as 225.
    EXPECT_NEAR(walker.eulerAngles().y, 225, 0.1f);
    EXPECT_LT(walker.position().x, -1) << "it curved to the left";
    EXPECT_NEAR(glm::degrees(glm::angle(b.deltaRotation())), 4.5f, 0.01f);
    EXPECT_EQ(walker.localScale(), Vec3(1, 1, 1));
    // The lamp is half way through its second pass, so it stands midway between 1 and 3.
    EXPECT_NEAR(LampAt(w).y, 2, 1e-3f) << "other tracks pose as usual";
}

TEST(AnimationLayers, AHigherLayerCoversTheOneBelowByItsWeightOnWhatItKeys) {
    AnimWorld w;
    w.library().AddClipSource("body", R"({"length": 1, "tracks": [
        {"path": "Lamp", "position": [[0, [10, 0, 0]]]},
        {"path": "Arm", "position": [[0, [0, 4, 0]]]}]})");
    w.library().AddClipSource("wave", Hold("Lamp", "[20, 0, 0]"));
    // A number in place of a clip name is a length in seconds, so Rest takes time but keys
    // nothing.
    Animator& a = LoadModel(w, R"({"layers": [
        {"name": "Base", "states": [{"name": "Stand", "clip": "body"}]},
        {"name": "Arms", "weight": 0.25, "states": [{"name": "Rest", "clip": 1},
                                                    {"name": "Wave", "clip": "wave"}]}]})",
                            R"({"name": "Lamp"}, {"name": "Arm"})");
    w.t.Step(1, 0.05f);
    EXPECT_NEAR(LampAt(w).x, 10, 1e-4f) << "a state without a clip leaves the pose below";
    a.Play("Wave", 1);
    w.t.Step(1, 0.05f);
    // Wave counts 0.25 over the pose below: 0.75 * 10 + 0.25 * 20 = 12.5. It has no track for Arm,
    // which therefore keeps the full value from body.
    EXPECT_NEAR(LampAt(w).x, 12.5f, 1e-4f);
    EXPECT_NEAR(w.t.Find("A/Arm").transform().localPosition().y, 4, 1e-4f);
}

// Base and Car wait for the same trigger. If the first layer to use it also cleared it, Car would
// stay in "empty", so it has to last until the layers have been updated and be gone by the next
// step.
TEST(AnimationLayers, EveryLayerFollowsATriggerTakenInTheSameStep) {
    AnimWorld w;
    Animator& a = LoadModel(w, R"({"parameters": [{"name": "CarPick", "type": "trigger"}],
        "layers": [
          {"name": "Base", "states": [{"name": "Grounded", "clip": 1, "loop": true},
                                      {"name": "CarPickUp", "clip": 1}],
           "transitions": [{"from": "Grounded", "to": "CarPickUp",
                            "conditions": [{"parameter": "CarPick"}]}]},
          {"name": "Arms", "states": [{"name": "idle", "clip": 1, "loop": true}]},
          {"name": "Car", "states": [{"name": "empty", "clip": 1, "loop": true},
                                     {"name": "car pick", "clip": 1}],
           "transitions": [{"from": "empty", "to": "car pick",
                            "conditions": [{"parameter": "CarPick"}]},
                           {"from": "car pick", "to": "empty",
                            "conditions": [{"parameter": "CarPick"}]}]}]})",
                            kLamp);
    a.SetTrigger("CarPick");
    w.t.Step(1, 0.05f);
    EXPECT_TRUE(a.IsInState("CarPickUp", 0));
    EXPECT_TRUE(a.IsInState("car pick", 2));
    w.t.Step(1, 0.05f);
    // Car also leaves "car pick" on this trigger, so one still set in the second step would have
    // sent it back to "empty".
    EXPECT_TRUE(a.IsInState("car pick", 2)) << "taken once, then cleared";
}

// A model with two hands and a bone found by its name.
const char* kHands = R"({"name": "Body", "children": [
    {"name": "L", "position": [-1, 0, 0]}, {"name": "R", "position": [1, 0, 0]},
    {"name": "Head", "position": [0, 3, 0]}]})";

TEST(AnimationAvatars, SetAvatarChoosesWhichChildObjectsAreTheBones) {
    AnimWorld w;
    // The tracks name bones instead of paths. No child of this model is called LeftHand, so that
    // bone can be found through the avatar alone, while Head matches a child's name.
    w.library().AddClipSource("raise", R"({"length": 1, "tracks": [
        {"bone": "LeftHand", "position": [[0, [0, 5, 0]]]},
        {"bone": "Head", "scale": [[0, [2, 2, 2]]]}]})");
    w.library().AddAvatarSource("left", R"({"bones": {"LeftHand": "Body/L"}})");
    // Head is mapped to Body although a child called Head exists, which shows that the avatar's
    // entry goes before the search by name.
    w.library().AddAvatarSource("right", R"({"bones": {"LeftHand": "Body/R", "Head": "Body"}})");
    Animator& a = LoadModel(w, Controller("", R"({"name": "Raise", "clip": "raise"})", ""), kHands,
                            R"(, "avatar": "left")");
    GameObject& left = w.t.Find("A/Body/L");
    GameObject& right = w.t.Find("A/Body/R");
    w.t.Step(1, 0.05f);
    EXPECT_EQ(left.transform().localPosition(), Vec3(0, 5, 0));
    EXPECT_EQ(right.transform().localPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(w.t.Find("A/Body/Head").transform().localScale(), Vec3(2, 2, 2))
        << "a bone the avatar leaves out is found by its name";
    EXPECT_EQ(a.GetBoneTransform(HumanBone::LeftHand), &left.transform());

    a.SetAvatar("right");
    w.t.Step(1, 0.05f);
    EXPECT_EQ(right.transform().localPosition(), Vec3(0, 5, 0));
    EXPECT_EQ(w.t.Find("A/Body").transform().localScale(), Vec3(2, 2, 2));
    EXPECT_EQ(a.GetBoneTransform(HumanBone::LeftHand), &right.transform());
    EXPECT_EQ(a.GetBoneTransform(HumanBone::RightFoot), nullptr);

    // A bone taken out of the model, or destroyed, is let go of; the rest play on.
    GameObject& loose = w.t.world->CreateObject("Loose");
    // The object lives on under another parent, so the animator has to notice that it left the
    // model, not that it was destroyed.
    right.transform().SetParent(&loose.transform());
    w.t.Step(1, 0.05f);
    EXPECT_EQ(a.GetBoneTransform(HumanBone::LeftHand), nullptr);
    right.transform().SetParent(&w.t.Find("A/Body").transform());
    // Once the hand is back in the model, Rebind makes the animator look for its bones again.
    a.Rebind();
    EXPECT_EQ(a.GetBoneTransform(HumanBone::LeftHand), &right.transform());

    w.t.world->Destroy(right);
    w.t.Step(2, 0.05f);
    EXPECT_EQ(a.GetBoneTransform(HumanBone::LeftHand), nullptr);
    // The bone is lost twice and steps run without it, yet the warning appears once.
    EXPECT_EQ(w.t.log
                  .Find("moves bone LeftHand, which this model does not have (avatar right)",
                        LogLevel::Warning)
                  .size(),
              1u);

    a.SetAvatar("missing");
    EXPECT_EQ(w.t.log.Find("avatar missing does not load", LogLevel::Error).size(), 1u);
}

TEST(AnimationAvatars, BadAvatarFilesNameFileLineAndBone) {
    const struct {
        const char* text;
        int line;
        const char* message;
    } cases[] = {
        {"{\"bones\": {\n \"Tail\": \"Body/Tail\"}}", 2, "unknown bone \"Tail\" (bones: Hips,"},
        {"{\"bones\": {\"Head\":\n 3}}", 2, "bone \"Head\": expected a path of child names"},
        {"{\"bone\": {}}", 1, "unknown key \"bone\" in the avatar"},
    };
    for (const auto& c : cases) {
        AnimWorld w;
        w.library().AddAvatarSource("bad", c.text);
        EXPECT_FALSE(w.library().LoadAvatar("bad", "Robot"));
        // The number depends on the line breaks in the text: "Tail" stands after one, so 2 is
        // expected, while the last text has none and gives 1. The name passed to LoadAvatar opens
        // the message.
        const std::string expected =
            "Robot: avatar bad does not load: avatar bad:" + std::to_string(c.line) + ": " +
            c.message;
        EXPECT_EQ(w.t.log.Find(expected, LogLevel::Error).size(), 1u) << c.text;
    }
}

// An arm hanging from a shoulder at (0, 10, 0): upper arm 2 m, lower arm 2 m; and a head.
const char* kArm = R"({"name": "RightUpperArm", "position": [0, 10, 0], "children": [
    {"name": "RightLowerArm", "position": [0, -2, 0], "children": [
      {"name": "RightHand", "position": [0, -2, 0]}]}]},
    {"name": "Head", "position": [0, 12, 0]})";

TEST(AnimationIK, AHandReachesItsGoalByItsWeightAndTheHeadTurnsTowardItsPoint) {
    AnimWorld w;
    // The scale key leaves the hand's size at 1. Neither position nor rotation is keyed, so the
    // played hand hangs at (0, 6, 0), 4 m below the shoulder.
    w.library().AddClipSource("hang", R"({"length": 1, "tracks": [
        {"bone": "RightHand", "scale": [[0, [1, 1, 1]]]}]})");
    Animator& a = LoadModel(w, Controller("", R"({"name": "Hang", "clip": "hang"})", ""), kArm);
    Transform& hand = w.t.Find("A/RightUpperArm/RightLowerArm/RightHand").transform();
    Transform& elbow = w.t.Find("A/RightUpperArm/RightLowerArm").transform();
    Transform& head = w.t.Find("A/Head").transform();
    // The arm reaches 4 m, the sum of its two bones: (0, 8, 2) is 2.83 m from the shoulder, (0,
    // 10, 9) is 9 m away. The rows share one animator, so a correction left over from one would
    // show in the next, most plainly in the last with weight 0.
    const struct {
        Vec3 goal;
        float weight;
        Vec3 hand;
    } rows[] = {
        {{0, 8, 2}, 1, {0, 8, 2}},    {{1.5f, 7, 1}, 1, {1.5f, 7, 1}},
        {{0, 8, 2}, 0.5f, {0, 7, 1}},  // half way from the played hand at (0, 6, 0)
        {{0, 10, 9}, 1, {0, 10, 4}},   // out of reach: the arm points straight at it
        {{0, 8, 2}, 0, {0, 6, 0}},     // off again: the played pose comes back
    };
    for (const auto& row : rows) {
        a.SetIKPosition(AvatarIKGoal::RightHand, row.goal);
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, row.weight);
        w.t.Step(1, 0.05f);
        EXPECT_NEAR(glm::distance(hand.position(), row.hand), 0, 2e-3f)
            << row.goal.x << " " << row.goal.y << " " << row.goal.z << " by " << row.weight;
        // Moving the elbow joint instead of turning the upper arm could still bring the hand to
        // its goal, but would fail here.
        EXPECT_NEAR(glm::distance(elbow.position(), Vec3(0, 10, 0)), 2, 1e-3f)
            << "bones keep their lengths";
    }
    // An arm that starts straight bends its elbow backward, as elbows do.
    a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
    // The goal is 3 m straight below the shoulder, so the elbow has to leave that line by sqrt(4 -
    // 2.25), about 1.32 m. The goal does not settle the side; the test wants -z.
    a.SetIKPosition(AvatarIKGoal::RightHand, Vec3(0, 7, 0));
    w.t.Step(1, 0.05f);
    EXPECT_LT(elbow.position().z, -0.5f);

    a.SetLookAtPosition(Vec3(10, 12, 10));
    a.SetLookAtWeight(1);
    w.t.Step(1, 0.05f);
    // Seen from the head at (0, 12, 0) the point is level and 45 degrees to the side, so weight
    // 0.5 below gives a turn of 22.5.
    EXPECT_NEAR(glm::distance(head.forward(), glm::normalize(Vec3(1, 0, 1))), 0, 1e-4f);
    a.SetLookAtWeight(0.5f);
    w.t.Step(1, 0.05f);
    EXPECT_NEAR(head.eulerAngles().y, 22.5f, 0.01f);
    a.SetLookAtWeight(1);
    a.SetLookAtPosition(Vec3(0, 12, -10));
    w.t.Step(1, 0.05f);
    // The point lies straight behind the head, a turn of 180 degrees before the limit.
    EXPECT_NEAR(glm::degrees(glm::angle(head.rotation())), 80, 0.01f) << "at most 80 degrees";
    a.SetLookAtWeight(0);
    w.t.Step(1, 0.05f);
    EXPECT_EQ(head.rotation(), Quat(1, 0, 0, 0));
}

TEST(AnimationPoses, AnAnimatorWhosePoseDidNotChangeWritesNothing) {
    AnimWorld w;
    w.library().AddClipSource("lift", R"({"length": 0.5, "tracks": [
        {"path": "Lamp", "position": [[0, [0, 0, 0]], [0.5, [0, 2, 0]]]}]})");
    Animator& a = LoadModel(
        w,
        Controller(R"({"name": "f", "type": "float"})", R"({"name": "Lift", "clip": "lift"})", ""),
        kLamp);
    Transform& lamp = w.t.Find("A/Lamp").transform();
    w.t.Step(10, 0.05f);
    EXPECT_NEAR(lamp.localPosition().y, 2, 1e-5f);
    // Taken when the clip, which does not loop, has reached its end after 10 * 0.05 = 0.5 s. An
    // equal version later shows that nothing was written, which an equal position could not, since
    // the same value might be written again.
    const std::uint64_t version = lamp.version();
    w.t.Step(5, 0.05f);
    EXPECT_EQ(lamp.version(), version) << "held at its end, the clip writes nothing more";
    // A value set from outside shows whether the animator writes: it has to survive the next step.
    lamp.SetLocalPosition(Vec3(7, 7, 7));
    a.SetFloat("f", 1);  // a parameter no blend reads
    w.t.Step(1, 0.05f);
    EXPECT_EQ(lamp.localPosition(), Vec3(7, 7, 7));
    a.Play("Lift");
    w.t.Step(1, 0.05f);
    // One step into the restarted clip, 0.05 / 0.5 * 2 = 0.2, which replaces the value set from
    // outside.
    EXPECT_NEAR(lamp.localPosition().y, 0.2f, 1e-5f);
}

}  // namespace

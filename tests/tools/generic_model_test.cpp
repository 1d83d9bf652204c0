// The generated generic model (tools/level/generic.py, tools/make_form_assets.py) as the level
// loads it: its two clips start and end at the standing model and mirror each other, and the
// way to the shape folds it into a low body on its wheels in one piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"

#include "ShippedLevel.h"

using namespace engine;
using game_testing::kGenericModel;
using game_testing::kGenericToRobot;
using game_testing::kGenericToShape;
using game_testing::PlayedLevel;
using game_testing::ShippedLevel;

namespace {

float DegreesBetween(const Quat& a, const Quat& b) {
    return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

TEST(GenericModelClips, RobotToShapeStartsAtTheStandingModelAndTheWayBackIsItsReverse) {
    PlayedLevel level;
    auto& library = level.world->Get<AnimatorLibrary>();
    const auto toShape = library.LoadClip(kGenericToShape);
    const auto toRobot = library.LoadClip(kGenericToRobot);
    for (const auto& clip : {toShape, toRobot}) {
        EXPECT_FALSE(clip->loop);  // held at its end, so the change completes once
        EXPECT_GE(clip->length, 1.5f);
        EXPECT_LE(clip->length, 2.5f);
    }
    ASSERT_EQ(toShape->tracks.size(), toRobot->tracks.size());
    ASSERT_GT(toShape->tracks.size(), 10u);
    const float end = toShape->length;
    ASSERT_EQ(toRobot->length, end);
    for (std::size_t i = 0; i < toShape->tracks.size(); ++i) {
        const ClipTrack& there = toShape->tracks[i];
        const ClipTrack& back = toRobot->tracks[i];
        SCOPED_TRACE(there.path);
        ASSERT_EQ(back.path, there.path);
        // The model has not been switched on yet: its parts stand as the scene places them.
        const Transform& part =
            level.Find(std::string(kGenericModel) + "/" + there.path).transform();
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
    explicit GenericParts(ShippedLevel& level) : level_(level) {
        level.world->scene().ForEachObject([&](GameObject& o) {
            if (o.transform().IsChildOf(level.Find(kGenericModel).transform()) &&
                o.GetComponent<MeshRenderer>())
                shapes_.push_back(&o);
        });
    }
    Vec3 At(const std::string& path) {
        return Root().InverseTransformPoint(level_.At(std::string(kGenericModel) + "/" + path));
    }
    Vec3 Axis(const std::string& path, const Vec3& axis) {
        const Transform& part = level_.Find(std::string(kGenericModel) + "/" + path).transform();
        return Root().InverseTransformDirection(part.rotation() * axis);
    }
    // Over the centres of all its shapes: the highest, the lowest, the farthest from its
    // upright axis.
    float Highest() {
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
            far = std::max(far, std::hypot(p.x, p.z));
        }
        return far;
    }
    std::size_t count() const { return shapes_.size(); }

private:
    Transform& Root() { return level_.Find(kGenericModel).transform(); }
    ShippedLevel& level_;
    std::vector<GameObject*> shapes_;
};

const char* const kWheels[] = {"Left Front", "Left Back", "Right Front", "Right Back"};

std::string WheelOf(const std::string& wheel) {
    const std::string side = wheel.substr(0, wheel.find(' '));
    return "Hips/" + side + " Leg/" + side + " Shin/" + wheel + " Wheel/Tyre";
}

TEST(ShippedLevelForms, TheGenericModelFoldsIntoALowBodyOnItsWheelsInOnePiece) {
    PlayedLevel level;
    GenericParts parts(level);
    ASSERT_GT(parts.count(), 20u);
    GameObject& generic = level.Find(kGenericModel);
    level.Click("robot/Shape Buttons/Dragon");
    ASSERT_TRUE(generic.activeSelf());
    // Standing at the start of the change, as tall as the robot.
    EXPECT_GT(parts.Highest(), 5.5f);
    auto& clank = generic.Require<AudioSource>();
    float lowest = 1e9f, widest = 0;
    double clankAt = -1;
    for (int i = 1; i <= 200 && generic.activeSelf(); ++i) {
        level.Run(0.02);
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

}  // namespace

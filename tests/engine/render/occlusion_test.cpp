#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/ext/matrix_transform.hpp>

#include "engine/core/Random.h"
#include "engine/render/OcclusionBuffer.h"

using namespace engine;

namespace {

constexpr int kWidth = 256, kHeight = 144;
const float kTanHalf = std::tan(glm::radians(30.0f));
constexpr float kAspect = 16.0f / 9.0f;
constexpr float kNear = 0.3f;

Mat4 BoxAt(const Vec3& centre, const Vec3& size, float yawDegrees = 0) {
    return glm::scale(glm::rotate(glm::translate(Mat4(1), centre), glm::radians(yawDegrees), kUp),
                      size);
}

// The eye at the origin looking up +Z, with a wall 20 wide and 10 tall (top at 5 m) whose front
// is 19.5 m ahead.
OcclusionBuffer BehindAWall(float yawDegrees = 0, Vec3 scale = Vec3(20, 10, 1)) {
    OcclusionBuffer buffer;
    buffer.Begin(Mat4(1), kTanHalf, kAspect, kNear, kWidth, kHeight);
    EXPECT_TRUE(buffer.AddOccluder(BoxAt({0, 0, 20}, scale, yawDegrees)));
    return buffer;
}

TEST(OcclusionBuffer, HidesOnlyWhatIsWhollyBehindAWall) {
    struct Case {
        const char* what;
        Vec3 centre, size;
        bool hidden;
    };
    // The wall's edges seen from the eye: 0.5 across (x / z) and 0.25 up (y / z).
    const Case cases[] = {
        {"behind it", {0, 0, 40}, {2, 2, 2}, true},
        {"right behind its back", {0, 0, 21.6f}, {2, 2, 2}, true},
        {"far behind, near its corner", {17, 8, 80}, {4, 4, 4}, true},
        {"behind it, partly beside it", {20, 0, 40}, {2, 2, 2}, false},
        {"behind it, wholly beside it", {24, 0, 40}, {2, 2, 2}, false},
        {"behind it, partly above it", {0, 10, 40}, {2, 2, 2}, false},
        {"a pole behind it, taller than it looks", {0, 0, 40}, {1, 30, 1}, false},
        {"in front of it", {0, 0, 10}, {2, 2, 2}, false},
        {"poking through its front", {0, 0, 19.5f}, {2, 2, 2}, false},
        {"reaching behind the eye", {0, 0, 30}, {2, 2, 70}, false},
    };
    const OcclusionBuffer wall = BehindAWall();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wall.Hides(BoxAt(c.centre, c.size), Vec3(0.5f)), c.hidden);
    }
}

TEST(OcclusionBuffer, TurnedOrMirroredWallsHideAsTheyStand) {
    // Turned 40 degrees, the wall's right end comes towards the eye and its left end goes away:
    // seen from the eye it spans -0.29 to 0.56 across.
    const OcclusionBuffer turned = BehindAWall(40);
    EXPECT_TRUE(turned.Hides(BoxAt({0, 0, 45}, Vec3(2)), Vec3(0.5f)));
    EXPECT_TRUE(turned.Hides(BoxAt({12, 0, 30}, Vec3(1)), Vec3(0.5f)));    // behind its near end
    EXPECT_FALSE(turned.Hides(BoxAt({-12, 0, 30}, Vec3(1)), Vec3(0.5f)));  // past its far end
    // A mirrored scale is the same wall.
    const OcclusionBuffer mirrored = BehindAWall(0, Vec3(-20, 10, -1));
    EXPECT_TRUE(mirrored.Hides(BoxAt({0, 0, 40}, Vec3(2)), Vec3(0.5f)));
    EXPECT_FALSE(mirrored.Hides(BoxAt({0, 10, 40}, Vec3(2)), Vec3(0.5f)));
}

// The wall's right edge falls at 150.6 pixels across the buffer; a box behind it that reaches
// past the edge by a fraction of a buffer pixel still shows in the full picture.
TEST(OcclusionBuffer, AnEdgeCoversOnlyThePixelsItCoversWhole) {
    const float edgeX = (150.6f / 128 - 1) * kTanHalf * kAspect * 19.5f;  // at the wall's front
    OcclusionBuffer buffer;
    buffer.Begin(Mat4(1), kTanHalf, kAspect, kNear, kWidth, kHeight);
    ASSERT_TRUE(buffer.AddOccluder(BoxAt({(edgeX - 10) / 2, 0, 20}, {edgeX + 10, 10, 1})));
    EXPECT_GT(buffer.NearestAt(149, 72), 0);
    EXPECT_EQ(buffer.NearestAt(150, 72), 0) << "covered only in part";
    EXPECT_TRUE(buffer.Hides(BoxAt({6, 0, 40}, {2, 2, 0.4f}), Vec3(0.5f)));  // up to 7 m across
    EXPECT_FALSE(buffer.Hides(BoxAt({6.15f, 0, 40}, {2.3f, 2, 0.4f}), Vec3(0.5f)));  // to 7.3 m
}

TEST(OcclusionBuffer, BoxesAtTheEyeClippedByTheNearPlaneOrFlatAreNotDrawn) {
    OcclusionBuffer buffer;
    buffer.Begin(Mat4(1), kTanHalf, kAspect, kNear, kWidth, kHeight);
    EXPECT_FALSE(buffer.AddOccluder(BoxAt({0, 0, 2}, Vec3(10))));  // around the eye
    // Reaching nearer than the near plane, where it is clipped and the picture shows through.
    EXPECT_FALSE(buffer.AddOccluder(BoxAt({0, 0, 0.45f}, {10, 10, 0.4f})));
    EXPECT_FALSE(buffer.AddOccluder(BoxAt({0, 0, 20}, {20, 10, 0})));
    EXPECT_FALSE(buffer.AddOccluder(BoxAt({0, 0, -20}, Vec3(10))));  // behind the eye
    EXPECT_EQ(buffer.occluders(), 0);
    EXPECT_FALSE(buffer.Hides(BoxAt({0, 0, 40}, Vec3(1)), Vec3(0.5f)));
}

// Where a ray from the eye along `to` enters the box whose inverse model matrix is `inverse`
// (1 at `to`), or a large number.
float Entry(const Mat4& inverse, const Vec3& to) {
    const Vec3 origin(inverse * Vec4(0, 0, 0, 1));
    const Vec3 direction(inverse * Vec4(to, 0));
    float enter = -1e30f, leave = 1e30f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(direction[axis]) < 1e-12f) {
            if (std::abs(origin[axis]) > 0.5f) return 1e30f;
            continue;
        }
        float a = (-0.5f - origin[axis]) / direction[axis];
        float b = (0.5f - origin[axis]) / direction[axis];
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
    }
    return enter <= leave && leave > 0 ? enter : 1e30f;
}

// Random boxes of every shape and turn as occluders, random boxes tested against them: every
// point sampled on a box called hidden must be behind an occluder along its ray from the eye.
TEST(OcclusionBuffer, NeverHidesAPointThatAnOccluderDoesNotCover) {
    Random random(7);
    auto randomBox = [&](float nearest, float farthest, float largest) {
        const Vec3 centre(random.Range(-30.0f, 30.0f), random.Range(-15.0f, 15.0f),
                          random.Range(nearest, farthest));
        const Vec3 size(random.Range(0.3f, largest), random.Range(0.3f, largest),
                        random.Range(0.3f, largest));
        Mat4 model = glm::translate(Mat4(1), centre);
        model = glm::rotate(
            model, random.Range(0.0f, 6.3f),
            glm::normalize(Vec3(random.Range(-1.0f, 1.0f), 1, random.Range(-1.0f, 1.0f))));
        return glm::scale(model, size);
    };
    int hidden = 0, tested = 0;
    for (int scene = 0; scene < 40; ++scene) {
        OcclusionBuffer buffer;
        buffer.Begin(Mat4(1), kTanHalf, kAspect, kNear, kWidth, kHeight);
        std::vector<Mat4> inverses;
        for (int i = 0; i < 6; ++i) {
            const Mat4 occluder = randomBox(8, 40, 25);
            buffer.AddOccluder(occluder);
            inverses.push_back(glm::inverse(occluder));
        }
        for (int i = 0; i < 60; ++i, ++tested) {
            const Mat4 box = randomBox(10, 90, 6);
            if (!buffer.Hides(box, Vec3(0.5f))) continue;
            ++hidden;
            for (int k = 0; k < 300; ++k) {
                Vec3 local(random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f),
                           random.Range(-0.5f, 0.5f));
                local[k % 3] = (k / 3) % 2 ? 0.5f : -0.5f;  // on the surface
                const Vec3 point(box * Vec4(local, 1));
                const bool inView = std::abs(point.x) <= kTanHalf * kAspect * point.z &&
                                    std::abs(point.y) <= kTanHalf * point.z;
                if (!inView) continue;
                bool covered = false;
                for (const Mat4& inverse : inverses)
                    covered = covered || Entry(inverse, point) < 1 + 1e-4f;
                ASSERT_TRUE(covered) << "scene " << scene << " box " << i << " point " << point.x
                                     << " " << point.y << " " << point.z;
            }
        }
    }
    // The check means something only if a fair share was hidden.
    EXPECT_GT(hidden, tested / 10);
}

}  // namespace

#include <gtest/gtest.h>

#include "TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Compares each component as a plain number, so for angles 359.999 and 0 count as far apart.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerAnglesRoundTripInDegrees) {
    // Angles are expected back between 0 and 360, so 350 must not return as -10. The pitch of 89
    // stays just short of 90, where yaw and roll turn about the same axis and can no longer be
    // told apart.
    for (Vec3 e :
         {Vec3(0, 0, 0), Vec3(0, 90, 0), Vec3(30, 45, 60), Vec3(350, 10, 180), Vec3(89, 270, 5)}) {
        ExpectNear(EulerFromQuat(QuatFromEuler(e)), e);
    }
    // Yaw turns forward towards +X; pitch of +90 looks down.
    ExpectNear(QuatFromEuler(Vec3(0, 90, 0)) * kForward, kRight);
    ExpectNear(QuatFromEuler(Vec3(90, 0, 0)) * kForward, Vec3(0, -1, 0));
}

// Headings ease along the shorter way round; a half turn always goes the positive way, so
// the same two headings give the same turn whichever way their difference was written.
TEST(Angles, TurnTheShorterWayAndAHalfTurnGoesThePositiveWay) {
    const struct {
        float from, to, delta;
    } turns[] = {{350, 10, 20},  {10, 350, -20}, {0, 180, 180}, {180, 0, 180},
                 {0, -180, 180}, {0, 540, 180},  {0, 750, 30},  {-30, 30, 60}};
    for (const auto& c : turns) {
        EXPECT_FLOAT_EQ(DeltaAngle(c.from, c.to), c.delta) << c.from << " to " << c.to;
    }
    const struct {
        float from, to, t, angle;
    } eases[] = {
        {10, 350, 0.5f, 0},    // down through 0, not up through 180
        {350, 10, 0.5f, 360},  // the result is not wrapped
        {180, 0, 0.5f, 270},  {0, 90, 0.25f, 22.5f},
        {0, 90, 2, 90},  // a long frame stops at the target
        {0, 90, -1, 0},
    };
    for (const auto& c : eases) {
        EXPECT_FLOAT_EQ(LerpAngle(c.from, c.to, c.t), c.angle)
            << c.from << " to " << c.to << " by " << c.t;
    }
}

TEST(Transform, ChildFollowsItsParentAndKeepsItsWorldPlaceWhenReparented) {
    TestWorld t;
    GameObject& parent = t.world->CreateObject("Parent");
    GameObject& child = t.world->CreateObject("Child", &parent.transform());
    parent.transform().SetPosition(Vec3(10, 0, 0));
    parent.transform().SetEulerAngles(Vec3(0, 90, 0));
    // With the parent turned 90 degrees, the child's local +Z points along world +X, so 2 units
    // ahead of x = 10 is x = 12.
    child.transform().SetLocalPosition(Vec3(0, 0, 2));
    ExpectNear(child.transform().position(), Vec3(12, 0, 0));
    ExpectNear(child.transform().forward(), kRight);

    // The child itself is not touched below, yet its version must rise, since its world place
    // changes with the parent's.
    std::uint64_t before = child.transform().version();
    parent.transform().Translate(Vec3(0, 0, 1));  // own axes: forward is +X now
    EXPECT_GT(child.transform().version(), before);
    ExpectNear(parent.transform().position(), Vec3(11, 0, 0));
    ExpectNear(child.transform().position(), Vec3(13, 0, 0));

    // Detaching has to rewrite the local values: (0, 0, 2) under the parent becomes (13, 0, 0)
    // with a yaw of 90 at the root.
    child.transform().SetParent(nullptr);
    ExpectNear(child.transform().position(), Vec3(13, 0, 0));
    ExpectNear(child.transform().eulerAngles(), Vec3(0, 90, 0));
    EXPECT_EQ(parent.transform().childCount(), 0);
    EXPECT_THROW(parent.transform().GetChild(0), IndexOutOfRange);
}

// A child made under a placed parent, and never moved itself, was read at the world origin.
TEST(Transform, AChildMadeUnderAPlacedParentSitsWithItsParentBeforeItIsEverMoved) {
    TestWorld t;
    GameObject& parent = t.world->CreateObject("Parent");
    parent.transform().SetPosition(Vec3(0, 1, 8));
    parent.transform().SetEulerAngles(Vec3(0, 90, 0));
    // Made after the parent was placed and given no position of its own, so no setter on the child
    // has run when its world place is read.
    GameObject& child = t.world->CreateObject("Child", &parent.transform());
    ExpectNear(child.transform().position(), Vec3(0, 1, 8));
    ExpectNear(child.transform().forward(), kRight);
}

TEST(Transform, RotateAboutOwnOrWorldAxesAndLookAt) {
    TestWorld t;
    Transform& a = t.world->CreateObject("A").transform();
    a.SetEulerAngles(Vec3(0, 90, 0));
    a.Rotate(Vec3(90, 0, 0), Space::Self);  // pitch about its own right axis (world -Z)
    ExpectNear(a.forward(), Vec3(0, -1, 0));
    Transform& b = t.world->CreateObject("B").transform();
    b.SetEulerAngles(Vec3(0, 90, 0));
    b.Rotate(Vec3(90, 0, 0), Space::World);  // pitch about world X: forward (+X) stays
    ExpectNear(b.forward(), kRight);

    Transform& c = t.world->CreateObject("C").transform();
    c.SetPosition(Vec3(1, 0, 1));
    c.LookAt(Vec3(1, 0, 11));
    ExpectNear(c.forward(), kForward);
    // LookAt takes a point, not a direction: from (1, 0, 1) to (-9, 0, 1) is (-10, 0, 0), so
    // forward becomes -X.
    c.LookAt(Vec3(-9, 0, 1));
    ExpectNear(c.forward(), Vec3(-1, 0, 0));
    ExpectNear(c.up(), kUp);
}

TEST(Lookups, TagsChildNamesAndComponentTypesSeeOnlyWhatIsActive) {
    TestWorld t;
    t.Load(R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "children": [{"name": "rocketnozzle", "children": [{"name": "tip"}]}]},
        {"name": "Sleeping", "tag": "Enemy", "active": false},
        {"name": "Awake", "tag": "Enemy"}]})");
    EXPECT_EQ(t.world->FindWithTag("MainCamera")->name(), "Cam");
    // Sleeping has the same tag and comes first in the scene, so a search that ignored the active
    // state would return it.
    EXPECT_EQ(t.world->FindWithTag("Enemy")->name(), "Awake");
    EXPECT_EQ(t.world->FindObjectsWithTag("Enemy").size(), 1u);
    EXPECT_EQ(t.world->FindWithTag("Nobody"), nullptr);
    // The path is followed one name at a time, each looked up among the direct children of the
    // last.
    EXPECT_EQ(t.Find("Cam").FindChild("rocketnozzle/tip")->name(), "tip");
    EXPECT_EQ(t.Find("Cam").FindChild("tip"), nullptr);  // direct children only
    // The new tag counts at once, without a Step. The only Enemy left is switched off, so that
    // search finds nothing.
    t.Find("Awake").SetTag("Player");
    EXPECT_EQ(t.world->FindWithTag("Enemy"), nullptr);
    EXPECT_EQ(t.world->FindWithTag("Player")->name(), "Awake");
}

TEST(Random, IntegersExcludeTheUpperBoundAndTheSameSeedRepeats) {
    Random a(7), b(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 1000; ++i) {
        int v = a.Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        sawLow |= v == 3;
        sawHigh |= v == 5;
        EXPECT_EQ(v, b.Range(3, 6));
        float f = a.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        // The result is dropped on purpose: b must make the same draws in the same order as a, or
        // the comparison of ints would fail on the next pass.
        b.Range(-1.0f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range gives back its lower bound instead of failing, though the upper bound is
    // otherwise excluded for ints.
    EXPECT_EQ(a.Range(4, 4), 4);
    EXPECT_EQ(a.Range(2.5f, 2.5f), 2.5f);
}

}  // namespace

namespace {

TEST(Transform, WatchedTransformsThatMoveAreListedOnceUntilTaken) {
    TestWorld t;
    GameObject& parent = t.world->CreateObject("Parent");
    GameObject& child = t.world->CreateObject("Child", &parent.transform());
    GameObject& other = t.world->CreateObject("Other");
    const int reader = t.world->AddMovedListReader();
    child.transform().Watch(reader);
    other.transform().Watch(reader);
    std::vector<Transform*> moved;

    parent.transform().SetPosition(Vec3(1, 0, 0));  // moves the watched child with it
    parent.transform().SetPosition(Vec3(2, 0, 0));
    t.world->scene().TakeMovedTransforms(reader, moved);
    EXPECT_EQ(moved, (std::vector<Transform*>{&child.transform()}));
    // The vector still holds the child from the first take, so this also shows that taking
    // replaces its contents and does not append.
    t.world->scene().TakeMovedTransforms(reader, moved);
    EXPECT_TRUE(moved.empty());

    other.transform().Unwatch(reader);
    other.transform().SetPosition(Vec3(0, 1, 0));
    // Puts the child on the list just before it is destroyed; if it stayed there, the reader would
    // be handed a pointer to a dead transform.
    child.transform().SetLocalPosition(Vec3(0, 0, 1));
    t.world->Destroy(child);
    t.Step();  // the destroyed child leaves the list with it
    t.world->scene().TakeMovedTransforms(reader, moved);
    EXPECT_TRUE(moved.empty());
}

// Two systems read the moved lists (physics and the renderer): taking, muting or re-listing
// for one must leave the other's list as it was.
TEST(Transform, EachReaderOfTheMovedListsHasItsOwnList) {
    TestWorld t;
    Scene& scene = t.world->scene();
    GameObject& body = t.world->CreateObject("Body");
    GameObject& wheel = t.world->CreateObject("Wheel", &body.transform());
    GameObject& prop = t.world->CreateObject("Prop");
    const int physics = t.world->AddMovedListReader();
    const int render = t.world->AddMovedListReader();
    EXPECT_NE(physics, render);
    // Physics watches only the body, while render watches all three. The wheel is the body's
    // child, so moving the body lists both for render but just the body for physics.
    body.transform().Watch(physics);
    body.transform().Watch(render);
    wheel.transform().Watch(render);
    prop.transform().Watch(render);
    std::vector<Transform*> moved;

    // One reader taking its list leaves the other's.
    prop.transform().SetPosition(Vec3(1, 0, 0));
    scene.TakeMovedTransforms(physics, moved);
    EXPECT_TRUE(moved.empty()) << "physics does not watch the prop";
    scene.TakeMovedTransforms(render, moved);
    EXPECT_EQ(moved, (std::vector<Transform*>{&prop.transform()}));

    // A reader writing back its own results with its list muted: the others still see them.
    scene.MuteMoved(physics, true);
    body.transform().SetPosition(Vec3(0, 5, 0));
    scene.MuteMoved(physics, false);
    // Moves made while muted are not kept for later: unmuting does not bring the body back onto
    // this list.
    scene.TakeMovedTransforms(physics, moved);
    EXPECT_TRUE(moved.empty());
    scene.TakeMovedTransforms(render, moved);
    // The parent is expected before its child; the comparison depends on that order.
    EXPECT_EQ(moved, (std::vector<Transform*>{&body.transform(), &wheel.transform()}));

    // Re-listing a subtree for one reader lists it for that reader alone.
    body.transform().QueueWatchedSubtree(physics);
    scene.TakeMovedTransforms(render, moved);
    EXPECT_TRUE(moved.empty());
    scene.TakeMovedTransforms(physics, moved);
    // The wheel is in the subtree too but is left out, because physics does not watch it.
    EXPECT_EQ(moved, (std::vector<Transform*>{&body.transform()}));

    // Watches are counted per reader: the renderer's last Unwatch leaves physics watching.
    body.transform().Unwatch(render);
    body.transform().SetPosition(Vec3(0, 6, 0));
    scene.TakeMovedTransforms(render, moved);
    // The body's move still carries the wheel along, and render goes on watching that one.
    EXPECT_EQ(moved, (std::vector<Transform*>{&wheel.transform()}));
    scene.TakeMovedTransforms(physics, moved);
    EXPECT_EQ(moved, (std::vector<Transform*>{&body.transform()}));

    // A transform destroyed while on both lists leaves both.
    wheel.transform().SetLocalPosition(Vec3(1, 0, 0));
    body.transform().SetPosition(Vec3(0, 7, 0));
    // At this point physics has the body listed and render has the wheel. Destroying the body
    // takes its child with it, so both lists must end up empty.
    t.world->Destroy(body);
    t.Step();
    scene.TakeMovedTransforms(physics, moved);
    EXPECT_TRUE(moved.empty());
    scene.TakeMovedTransforms(render, moved);
    EXPECT_TRUE(moved.empty());
}

TEST(Transform, AWorldHandsOutALimitedNumberOfMovedListReaders) {
    // Reader numbers count up from 0 in each world, and asking for one more than kMovedListReaders
    // throws instead of reusing a number.
    TestWorld t;
    for (int i = 0; i < kMovedListReaders; ++i)
        EXPECT_EQ(t.world->AddMovedListReader(), i);
    EXPECT_THROW(t.world->AddMovedListReader(), std::logic_error);
}

}  // namespace

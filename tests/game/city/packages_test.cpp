// The package stand-ins the city relies on, through scene data as the city uses them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "CityWorld.h"
#include "engine/anim/Animator.h"
#include "engine/packages/Minimap.h"
#include "engine/packages/RagdollSwitch.h"
#include "engine/packages/RotationTween.h"
#include "engine/packages/WaypointMover.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using city_testing::CityWorld;

namespace {

// The expected angles count from the moment the tween is enabled, not from loading.
struct TweenCase {
    const char* name;
    const char* style;
    float yawAt0_5s;
    float yawAt1_25s;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const TweenCase& c, std::ostream* os) {
    *os << c.name;
}

class CityPackagesTween : public testing::TestWithParam<TweenCase> {};

// A 1-second turn from 0 to 90 degrees of yaw.
TEST_P(CityPackagesTween, TurnsWhileEnabledInItsStyleAndHaltsWhenDisabled) {
    const TweenCase& c = GetParam();
    CityWorld w;
    w.Load(
        R"({"objects": [{"name": "Sign", "components": [{"type": "RotationTween", "enabled": false,
        "fields": {"from": [0, 0, 0], "to": [0, 90, 0], "duration": 1, "style": ")" +
        std::string(c.style) + R"("}}]}]})");
    auto& tween = w.Get<RotationTween>("Sign");
    Transform& sign = w.Find("Sign").transform();
    // An angle that is neither the start nor the end of the turn, so any influence of the disabled
    // tween would show.
    sign.SetEulerAngles({0, 40, 0});
    w.Run(0.5);
    EXPECT_NEAR(sign.eulerAngles().y, 40, 1e-3f);  // nothing while disabled
    // Enabling starts at the from angle and not at the current 40, which is why half a second
    // later the yaw is 45.
    tween.SetEnabled(true);
    w.Run(0.5);
    // At 90 degrees per second the tolerance of 1.5 degrees is a sixtieth of a second of turning.
    EXPECT_NEAR(sign.eulerAngles().y, c.yawAt0_5s, 1.5f);
    w.Run(0.75);
    EXPECT_NEAR(sign.eulerAngles().y, c.yawAt1_25s, 1.5f);
    tween.SetEnabled(false);
    // Compared exactly below: a disabled tween must not write the rotation at all.
    const float halted = sign.eulerAngles().y;
    w.Run(0.3);
    EXPECT_EQ(sign.eulerAngles().y, halted);
    tween.SetEnabled(true);  // plays again from the start
    // Read without a step in between, so enabling itself must set the starting angle.
    EXPECT_NEAR(sign.eulerAngles().y, 0, 1e-3f);
}

// At 1.25 seconds Once stays at its end of 90. Loop is a quarter into its second turn, 0.25 * 90 =
// 22.5, and PingPong is a quarter of the way back, 90 - 22.5 = 67.5.
INSTANTIATE_TEST_SUITE_P(CityPackages, CityPackagesTween,
                         testing::Values(TweenCase{"Once", "Once", 45, 90},
                                         TweenCase{"Loop", "Loop", 45, 22.5f},
                                         TweenCase{"PingPong", "PingPong", 45, 67.5f}),
                         [](const testing::TestParamInfo<TweenCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(CityPackages, WaypointMoverWalksThePathPausesIdleResumesWalkingAndStopsWhenDisabled) {
    CityWorld w;
    // The controller has no transitions, so a change between Walk and Idle must come from the
    // mover.
    w.AddAnimator("Walker", R"({"layers": [{"states": [
        {"name": "Walk", "clip": 1, "loop": true}, {"name": "Idle", "clip": 1, "loop": true}]}]})");
    // The guard starts on A, the first waypoint. The legs are 4, 4 and about 5.66 units long, and
    // the speed of 2 makes the distances below easy to follow.
    w.Load(R"({"objects": [
        {"name": "Route", "children": [{"name": "A", "position": [0, 0, 0]}, {"name": "B", "position": [4, 0, 0]},
                                       {"name": "C", "position": [4, 0, 4]}]},
        {"name": "Guard", "components": [
          {"type": "Animator", "fields": {"controller": "Walker"}},
          {"type": "WaypointMover", "fields": {"path": "Route", "speed": 2, "animator": "Guard"}}]}]})");
    auto& mover = w.Get<WaypointMover>("Guard");
    auto& animator = w.Get<Animator>("Guard");
    w.Run(1);
    EXPECT_NEAR(glm::distance(w.Position("Guard"), Vec3(2, 0, 0)), 0, 1e-3f);
    EXPECT_NEAR(w.Find("Guard").transform().eulerAngles().y, 90, 1e-2f);  // faces +X
    // The state is checked without a step, so pausing must switch the animation at once; the same
    // holds for Resume.
    mover.Pause();
    EXPECT_TRUE(animator.IsInState("Idle"));
    w.Run(1);
    EXPECT_NEAR(glm::distance(w.Position("Guard"), Vec3(2, 0, 0)), 0, 1e-3f);
    mover.Resume();
    EXPECT_TRUE(animator.IsInState("Walk"));
    w.Run(2);  // 2 more to B, then 2 towards C
    EXPECT_NEAR(glm::distance(w.Position("Guard"), Vec3(4, 0, 2)), 0, 1e-3f);
    EXPECT_EQ(mover.waypoint(), 2);
    // Six more units: 2 finish the leg to C and 4 go into the 5.66 back to A, so the mover is
    // still under way to waypoint 0.
    w.Run(3);  // on to C, then back towards A: the path loops
    EXPECT_EQ(mover.waypoint(), 0);
    mover.Disable();
    const Vec3 stopped = w.Position("Guard");
    w.Run(1);
    EXPECT_EQ(w.Position("Guard"), stopped);
    EXPECT_FALSE(mover.enabled());
}

TEST(CityPackages, MinimapLaysOutTheShownItemsAroundThePlayersHeading) {
    CityWorld w;
    // The robot looks along +X, so +X is up on the map and +Z is left. Hidden, Off and Far each
    // fail for a different reason: their own flag, an inactive object, and 50 units against a
    // range of 20.
    w.Load(R"({"objects": [
        {"name": "Robot", "position": [10, 0, 10], "rotation": [0, 90, 0]},
        {"name": "Map", "components": [{"type": "Minimap", "fields": {"player": "Robot", "range": 20}}]},
        {"name": "Ahead", "position": [20, 3, 10], "components": [{"type": "MinimapItem"}]},
        {"name": "Left", "position": [10, 0, 20], "components": [{"type": "MinimapItem"}]},
        {"name": "Hidden", "position": [12, 0, 10], "components": [{"type": "MinimapItem", "fields": {"shown": false}}]},
        {"name": "Off", "active": false, "position": [12, 0, 10], "components": [{"type": "MinimapItem"}]},
        {"name": "Far", "position": [60, 0, 10], "components": [{"type": "MinimapItem"}]}]})");
    auto& map = w.Get<Minimap>("Map");
    auto markers = map.Markers();
    // Asserted, because the lines below index both markers.
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].item, &w.Get<MinimapItem>("Ahead"));
    // Ten units ahead over a range of 20 is 0.5. The item's height of 3 plays no part.
    EXPECT_NEAR(glm::distance(markers[0].position, Vec2(0, 0.5f)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(markers[1].position, Vec2(-0.5f, 0)), 0, 1e-4f);
    w.Get<MinimapItem>("Ahead").Hide();
    // Markers are worked out anew on each call, so hiding an item takes effect without a step.
    EXPECT_EQ(map.Markers().size(), 1u);
    // Without a player there is no centre to measure from, so the list is empty and nothing fails.
    map.SetPlayer(nullptr);
    EXPECT_TRUE(map.Markers().empty());
}

// Icons by tag and by class, drawn over the items as images among the map's children.
TEST(CityPackages, MinimapDrawsIconsByTagAndClassForWhatIsInRange) {
    CityWorld w;
    w.Load(R"({"objects": [
        {"name": "Robot", "position": [0, 0, 0]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Map", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [180, 180]}},
            {"type": "Minimap", "fields": {"player": "Robot", "range": 20, "mapRadius": 90,
             "redrawEvery": 0, "itemSize": 6, "icons": [
               {"tag": "Enemy", "color": [1, 0, 0, 1], "size": 10},
               {"className": "Tree1", "color": [1, 0.4, 0.7, 1], "size": 12, "shown": false}]}}]}]},
        {"name": "Shop", "position": [-10, 0, 0], "components": [{"type": "MinimapItem", "fields": {"color": [0.5, 0.5, 0.5, 1]}}]},
        {"name": "Drone", "tag": "Enemy", "position": [0, 0, 10]},
        {"name": "Far Drone", "tag": "Enemy", "position": [0, 0, 50]},
        {"name": "Blossom", "position": [10, 0, 0], "components": [{"type": "Tree1"}]},
        {"name": "Plain", "position": [5, 0, 0], "components": [{"type": "Tree"}]}]})");
    auto& map = w.Get<Minimap>("Canvas/Map");
    // Writes each marker as its object's name, with # and the icon's index when an icon made it;
    // plain items have a negative index.
    auto names = [&] {
        std::vector<std::string> out;
        for (const Minimap::Marker& m : map.Markers())
            out.push_back(m.object->name() + (m.icon >= 0 ? "#" + std::to_string(m.icon) : ""));
        return out;
    };
    // Items come first, then icons in the order of their list. Far Drone is out of range,
    // Blossom's icon starts hidden, and Plain has the class Tree, which no icon names.
    EXPECT_EQ(names(), (std::vector<std::string>{"Shop", "Drone#0"}));
    map.ShowIcon("Tree1");
    EXPECT_EQ(names(), (std::vector<std::string>{"Shop", "Drone#0", "Blossom#1"}));

    // Drawn: one image per marker, placed on the map, sized and coloured by its icon.
    w.Step();
    std::vector<GameObject*> dots;
    // Inactive children are skipped, since a removed marker may leave its image behind switched
    // off.
    for (Transform* child : w.Find("Canvas/Map").transform().children())
        if (child->gameObject().activeSelf()) dots.push_back(&child->gameObject());
    ASSERT_EQ(dots.size(), 3u);
    const auto& blossom = *dots[2]->GetComponent<RectTransform>();
    // Ten units over a range of 20, times the map radius of 90, is 45 to the right, as the robot
    // faces +Z.
    EXPECT_NEAR(glm::distance(blossom.anchoredPosition, Vec2(45, 0)), 0, 1e-3f);
    EXPECT_EQ(blossom.sizeDelta, Vec2(12, 12));
    EXPECT_EQ(dots[2]->GetComponent<Image>()->color.r, 1.0f);
    // The Shop has no icon, so its dot takes the map's itemSize.
    EXPECT_EQ(dots[0]->GetComponent<RectTransform>()->sizeDelta, Vec2(6, 6));

    // Hidden again, or out of range: its image goes.
    map.HideIcon("Tree1");
    // Thirty units is past the range of 20, so with the trees hidden too only the Shop remains.
    w.Find("Drone").transform().SetPosition(Vec3(0, 0, 30));
    w.Step();
    int shown = 0;
    for (Transform* child : w.Find("Canvas/Map").transform().children())
        shown += child->gameObject().activeSelf();
    EXPECT_EQ(shown, 1);
}

TEST(CityPackages, AMinimapIconMarksByATagOrAClassNotBothOrNeither) {
    // In turn: both a tag and a class, neither of them, and a proper tag with a size of zero. Each
    // must be refused while loading, and gets a world of its own.
    for (const char* icon : {R"({"tag": "Enemy", "className": "Tree1"})", R"({"size": 4})",
                             R"({"tag": "Enemy", "size": 0})"}) {
        CityWorld w;
        EXPECT_THROW(
            w.Load(
                std::string(
                    R"({"objects": [{"name": "Map", "components": [{"type": "Minimap", "fields": {"icons": [)") +
                icon + "]}}]}]}"),
            LoadError)
            << icon;
    }
}

TEST(CityPackages, RagdollSwitchHandsTheBonesBetweenAnimationAndPhysics) {
    CityWorld w;
    // The ground's top lies at height 0, and both bones start kinematic in mid-air, so they can
    // only fall once the switch frees them.
    w.Load(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
        {"name": "Body", "components": [{"type": "Animator"}, {"type": "RagdollSwitch", "fields": {"animator": "Body"}}],
         "children": [
           {"name": "Hips", "position": [0, 1, 0], "components": [
             {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "BoxCollider", "fields": {"size": [0.4, 0.3, 0.3]}}]},
           {"name": "Head", "position": [0, 1.6, 0], "components": [
             {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "SphereCollider", "fields": {"radius": 0.15}}]}]}]})");
    auto& ragdoll = w.Get<RagdollSwitch>("Body");
    w.Run(0.5);
    EXPECT_EQ(w.Position("Body/Hips").y, 1);  // held by the animation
    // The animator and the bones are checked before any step, so the hand-over must be complete
    // when the call returns.
    ragdoll.RagdollOn();
    EXPECT_FALSE(w.Get<Animator>("Body").enabled());
    EXPECT_FALSE(w.Get<Rigidbody>("Body/Head").isKinematic());
    w.Run(1);
    // The hips box is 0.3 high, so lying flat its centre rests at about 0.15, well under the
    // limit.
    EXPECT_LT(w.Position("Body/Hips").y, 0.3f);  // fallen to the ground
    ragdoll.RagdollOff();
    EXPECT_TRUE(w.Get<Animator>("Body").enabled());
    EXPECT_TRUE(w.Get<Rigidbody>("Body/Hips").isKinematic());
    EXPECT_FALSE(ragdoll.ragdoll());
}

}  // namespace

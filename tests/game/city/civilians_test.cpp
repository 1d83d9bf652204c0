// Index: Civilian, one civilian on a path near the robot; Civilians (walking, dying into a
// ragdoll and coming back, one kill for two attackers, no path, no robot); CivilianVoices
// (running and calling for help); CivilianPushes (the blow before the ragdoll); Scenery per mode.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "CityWorld.h"
#include "engine/anim/Animator.h"
#include "engine/data/Reflect.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/packages/RagdollSwitch.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/NavMeshMovement.h"
#include "game/player/PlayersHolder.h"

using namespace engine;
using city_testing::CityWorld;
using city_testing::V;
using game::Globalscript;
using game::NavMeshMovement;
using game::PlayersHolder;

namespace {

// Six waypoints 15 m apart around a 30 x 15 m loop on an 80 m ground.
const Vec3 kWaypoints[] = {{0, 0, 0}, {15, 0, 0}, {30, 0, 0}, {30, 0, 15}, {15, 0, 15}, {0, 0, 15}};

// Returns the object list without the outer braces, so callers wrap it with CityWorld::Scene. The
// body argument is one component's JSON without commas around it, while more is pasted straight
// after the last object and must therefore begin with its own comma. The Walker starts on waypoint
// 0, the Robot stands 40 units off, well outside the LookRadius of 10, and the Foot waits far
// beyond the ground until a test launches it.
std::string Town(const std::string& civilianTag, const std::string& body,
                 const std::string& more = "") {
    std::string points;
    // A comma goes before every waypoint but the first, which is known by points still being
    // empty.
    for (const Vec3& p : kWaypoints)
        points +=
            std::string(points.empty() ? "" : ", ") + R"({"name": "P", "position": )" + V(p) + "}";
    // Some tests edit this text by searching for exact pieces such as "MovingPoints": "Path", with
    // quotes and spacing included. If a piece is respelled here, find returns npos and the replace
    // in that test throws.
    return R"({"name": "Ground", "position": [0, -0.5, 0],
               "components": [{"type": "NavMeshSurface", "fields": {"size": [80, 1, 80]}},
                              {"type": "BoxCollider", "fields": {"size": [80, 1, 80]}}]},
              {"name": "Path", "children": [)" +
           points + R"(]},
              {"name": "Marker"},
              {"name": "Robot", "tag": "Player", "position": [0, 0, -40]},
              {"name": "Walker", "tag": ")" +
           civilianTag + R"(", "position": [0, 0, 0],
               "components": [{"type": "Animator", "fields": {"controller": "Civilian"}},
                              {"type": "NavMeshAgent", "fields": {"speed": 8, "acceleration": 40}},
                              )" +
           body + R"(,
                              {"type": "CapsuleCollider", "fields": {"center": [0, 1.1, 0], "radius": 0.4}},
                              {"type": "NavMeshMovement", "fields": {
                                 "MovingPoints": "Path", "Referencmovingpoint": "Marker", "LookRadius": 10,
                                 "AIsoundDelay": 1, "PedsRagdoll": {"template": "Ragdoll"}}}]},
              {"name": "Foot", "position": [200, 1, 200], "rotation": [0, 90, 0],
               "components": [{"type": "Rigidbody", "fields": {"mass": 0.01, "useGravity": false}},
                              {"type": "SphereCollider", "fields": {"radius": 0.3}},
                              {"type": "Attack_on_Civillian", "fields": {"forcedirection": "Forward", "pushForce": 100}}]})" +
           more;
}

// The height of 1.1 equals that of the Walker's capsule centre in Town.
const Vec3 kChest{0, 1.1f, 0};  // where the attacker aims, above the civilian's feet

// The usual body: kinematic, so blows do not shove it and the agent alone moves it. CivilianPushes
// swaps in a dynamic one, because it has to measure a change of velocity.
const char* kKinematicBody = R"({"type": "Rigidbody", "fields": {"isKinematic": true}})";

// Called before Load, since the scene text refers to the Civilian controller and the Ragdoll
// template by these names.
void AddCivilianAssets(CityWorld& w) {
    w.AddAnimator("Civilian", R"({"parameters": [{"name": "Run", "type": "bool"}],
        "layers": [{"name": "Base", "default": "Walk",
          "states": [{"name": "Walk", "clip": 1, "loop": true}, {"name": "Run", "clip": 0.6, "loop": true}],
          "transitions": [{"from": "Walk", "to": "Run", "conditions": [{"parameter": "Run", "is": true}]},
                          {"from": "Run", "to": "Walk", "conditions": [{"parameter": "Run", "is": false}]}]}]})");
    // The Spine starts kinematic, so finding it non-kinematic later proves that the ragdoll was
    // really switched on.
    w.AddTemplate("Ragdoll", R"({"name": "Ragdoll",
        "components": [{"type": "RagdollSwitch"}, {"type": "StairDismount", "fields": {"spineobj": "Spine"}}],
        "children": [{"name": "Spine", "position": [0, 1, 0],
                      "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}},
                                     {"type": "BoxCollider", "fields": {"size": [0.4, 0.6, 0.3]}}]}]})");
}

// Looks the Walker up by name on each call and keeps no pointers, so it goes on working while the
// civilian is switched off and after it returns. It holds a reference to the world and must not
// outlive it.
struct Civilian {
    CityWorld& w;
    NavMeshMovement& movement() { return w.Get<NavMeshMovement>("Walker"); }
    NavMeshAgent& agent() { return w.Get<NavMeshAgent>("Walker"); }
    bool running() { return w.Get<Animator>("Walker").GetBool("Run"); }
    // Ignores height, so only the place on the ground counts.
    float FlatDistanceTo(const Vec3& p) {
        const Vec3 at = w.Position("Walker");
        return glm::length(Vec2(at.x - p.x, at.z - p.z));
    }
    void RobotAt(const Vec3& p) { w.Find("Robot").transform().SetPosition(p); }
    // Puts the robot 4 units from where the civilian is now, inside its LookRadius of 10. The
    // robot does not follow, so a test must call this again once the civilian has run on.
    void RobotNear() { RobotAt(w.Position("Walker") + Vec3(4, 0, 0)); }
    // Back to the robot's place in Town. The path has no z below 0, so this is at least 40 units
    // from each waypoint.
    void RobotAway() { RobotAt({0, 0, -40}); }
};

TEST(Civilians, WalkTheirLoopingPathTakingTheNextWaypointWithin7Units) {
    CityWorld w;
    AddCivilianAssets(w);
    w.Load(CityWorld::Scene(Town("Male", kKinematicBody)));
    Civilian c{w};
    w.Step();
    NavMeshMovement& m = c.movement();
    EXPECT_TRUE(NavMeshMovement::Finddistance);
    EXPECT_TRUE(m.canMove);
    ASSERT_EQ(m.targertArray.size(), 6);
    EXPECT_EQ(m.pointCount, 1);  // it starts on waypoint 0, within reach of it
    // Starts with the waypoint already being approached, so seven entries mean six changes, one
    // full lap.
    std::vector<int> order{m.pointCount};
    ASSERT_TRUE(w.StepUntil(
        [&] {
            // The predicate sees the change only after a step, hence 7.2 and not 7 as the bound.
            // order.back() is still the waypoint just given up.
            if (m.pointCount != order.back()) {
                // Taken the moment the civilian came within 7 of the one before.
                EXPECT_LT(c.FlatDistanceTo(kWaypoints[order.back()]), 7.2f);
                order.push_back(m.pointCount);
            }
            return order.size() == 7;
        },
        30));
    // After 5 comes 0 and then 1 again, which shows the index wrapping round instead of running
    // off the array of six.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 0, 1}));
    // Gives the marker one more frame after the last change of waypoint, as its position is
    // compared exactly.
    w.Step();
    EXPECT_EQ(w.Position("Marker"), kWaypoints[1]);  // the marker stands on the current waypoint
    EXPECT_FALSE(c.running());
    EXPECT_EQ(w.Warnings(), 0u);
}

// The civilian's tag decides which clip it calls with; a tag that is neither Male nor Female stays
// silent but must still flee.
struct VoiceCase {
    const char* name;
    const char* tag;
    const char* clip;  // "" for none
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const VoiceCase& c, std::ostream* os) {
    *os << c.name;
}

// Empty on purpose: it only carries the parameter for TEST_P.
class CivilianVoices : public testing::TestWithParam<VoiceCase> {};

TEST_P(CivilianVoices, TheRobotNearbyMakesItRunAheadAndCallUntilTheRobotLeaves) {
    const VoiceCase& v = GetParam();
    // Used as a factor, so one set of expectations serves both the voiced cases and the silent
    // one, where each total becomes 0.
    const int calls = std::string(v.clip).empty() ? 0 : 1;
    CityWorld w;
    AddCivilianAssets(w);
    w.Load(CityWorld::Scene(Town(v.tag, kKinematicBody)));
    Civilian c{w};
    w.Run(0.5);
    NavMeshMovement& m = c.movement();
    // Read before the robot appears, because the flight target is counted from the waypoint the
    // civilian was heading for. With 1 here the target is (1 + 5) % 6 = 0.
    const int noticedAt = m.pointCount;

    c.RobotNear();
    w.Step();
    EXPECT_TRUE(c.running());
    EXPECT_EQ(c.agent().speed, 5);
    EXPECT_FALSE(m.canMove);
    EXPECT_TRUE(NavMeshMovement::Range);
    // Goes up once per approach and not once per frame; the check after the second RobotNear
    // relies on that.
    EXPECT_EQ(m.incremented, 1);
    // Five waypoints ahead on a path of six: the path loops.
    const Vec3 flight = kWaypoints[(noticedAt + 5) % 6];
    EXPECT_NEAR(glm::distance(c.agent().destination(), flight), 0, 0.3f)
        << V(c.agent().destination());
    // Adding both clips catches a call in the wrong voice as well; the next check then pins down
    // which one it was.
    EXPECT_EQ(w.TimesPlayed("help_male") + w.TimesPlayed("help_female"), calls);
    if (calls) {
        EXPECT_EQ(w.TimesPlayed(v.clip), 1);
    }
    EXPECT_FALSE(Globalscript::Civilliansound);

    // AIsoundDelay is 1 second, so 1.02 seconds lets exactly one more call come due.
    w.Run(1.02);
    EXPECT_EQ(w.TimesPlayed("help_male") + w.TimesPlayed("help_female"), 2 * calls);
    c.RobotNear();  // it ran on; stay close
    w.Step();
    EXPECT_EQ(m.incremented, 1);  // still the same approach

    // From here the civilian may move on its path again at once, yet keeps running for a while.
    // The waits of 2.8 and 0.3 seconds bracket the end of that run at about 3 seconds.
    c.RobotAway();
    w.Step();
    EXPECT_FALSE(NavMeshMovement::Range);
    EXPECT_TRUE(m.canMove);
    EXPECT_TRUE(m.Helpsound);
    w.Run(2.8);
    EXPECT_TRUE(c.running());
    EXPECT_EQ(c.agent().speed, 5);
    // The call that came due after the robot left found Range down and ended the loop.
    EXPECT_EQ(w.TimesPlayed("help_male") + w.TimesPlayed("help_female"), 2 * calls);
    w.Run(0.3);
    EXPECT_FALSE(c.running());
    // The walking speed is 3 after a flight, not the 8 written in the scene's agent.
    EXPECT_EQ(c.agent().speed, 3);
    EXPECT_EQ(w.Warnings(), 0u);
}

// The lambda turns the case name into the test's suffix, so a failure reads Male or Untagged and
// not an index.
INSTANTIATE_TEST_SUITE_P(Civilians, CivilianVoices,
                         testing::Values(VoiceCase{"Male", "Male", "help_male"},
                                         VoiceCase{"Female", "Female", "help_female"},
                                         VoiceCase{"Untagged", "Untagged", ""}),
                         [](const testing::TestParamInfo<VoiceCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Civilians, AStruckCivilianDiesIntoARagdollIsCountedAndReturnsSilent10sLater) {
    CityWorld w;
    AddCivilianAssets(w);
    w.Load(CityWorld::Scene(Town("Male", kKinematicBody)));
    Civilian c{w};
    w.Run(1);
    c.movement().PauseMovement();  // a walking target is hard to hit
    // Half a second to brake to a standstill; the velocity check below confirms it before the blow
    // is aimed.
    w.Run(0.5);
    EXPECT_FALSE(c.movement().canMove);
    EXPECT_LT(glm::length(c.agent().velocity()), 0.05f);
    const Vec3 diedAt = w.Position("Walker");
    // The Foot flies along +Z, but its yaw of 90 degrees makes its forward +X. The two directions
    // differ so that the push can be told from the impact.
    w.Launch("Foot", "Walker", {0, 0, 1}, 2, kChest);
    ASSERT_TRUE(w.StepUntil([&] { return w.CountNamed("Ragdoll") == 1; }, 1));
    // The later waits are measured from this moment, since the time already spent in the test
    // would otherwise shift them.
    const double death = w.world->time().time;
    // Replaced in the frame of the contact, at the processing of delayed calls.
    EXPECT_FALSE(w.Find("Walker").activeSelf());
    EXPECT_EQ(PlayersHolder::civilliansKilled, 1);
    // The lookup still reaches the component although its object is inactive.
    EXPECT_FALSE(c.movement().IsLive);
    GameObject& ragdoll = w.Find("Ragdoll");
    EXPECT_TRUE(ragdoll.GetComponent<RagdollSwitch>()->ragdoll());
    EXPECT_FALSE(
        ragdoll.transform().Find("Spine")->gameObject().GetComponent<Rigidbody>()->isKinematic());
    EXPECT_LT(glm::distance(ragdoll.transform().position(), diedAt), 1.0f);
    // Takes the attacker away, so that no further contact disturbs the ragdoll or the returning
    // civilian.
    w.Park("Foot");
    // This reference and the one to the ragdoll are good only until the ragdoll is removed, about
    // 8 seconds after the death. Nothing below the first count may use them.
    Rigidbody& spine = *ragdoll.transform().Find("Spine")->gameObject().GetComponent<Rigidbody>();
    // A force of 100 on 1 kg for 0.25 seconds gives 25. One fixed step of 0.02 seconds adds 2, so
    // the tolerance of 2.5 forgives a push that is one step longer or shorter.
    w.Run(0.24);
    // Knocked along the attacker's forward (+X) by its push force of 100 for a quarter second.
    EXPECT_NEAR(spine.velocity().x, 25, 2.5f);

    // Brackets the ragdoll's life at 8 seconds: still there at 7.9, gone 0.2 seconds later.
    w.StepUntil([&] { return w.world->time().time >= death + 7.9; }, 9);
    EXPECT_EQ(w.CountNamed("Ragdoll"), 1);
    w.Run(0.2);
    EXPECT_EQ(w.CountNamed("Ragdoll"), 0);
    // The same bracket for the return at 10 seconds: still off at 9.9, on again within the next
    // 0.3.
    w.StepUntil([&] { return w.world->time().time >= death + 9.9; }, 3);
    EXPECT_FALSE(w.Find("Walker").activeSelf());
    ASSERT_TRUE(w.StepUntil([&] { return w.Find("Walker").activeSelf(); }, 0.3));
    // It comes back at the first waypoint and not where it fell.
    EXPECT_LT(c.FlatDistanceTo(kWaypoints[0]), 0.5f);
    EXPECT_EQ(PlayersHolder::civilliansKilled, 1);

    w.Run(0.5);
    // Compared as a difference, so calls made before this point would not matter.
    const int callsBefore = w.TimesPlayed("help_male");
    c.RobotNear();
    w.Step();
    EXPECT_TRUE(c.running());  // it still flees
    // Two full AIsoundDelay periods, long enough for repeated calls to show up if the voice were
    // still on.
    w.Run(2);
    EXPECT_EQ(w.TimesPlayed("help_male"), callsBefore);  // but never calls again
    EXPECT_EQ(w.Warnings(), 0u);
}

TEST(Civilians, TwoAttackersInOneStepKillOnceWithOneRagdoll) {
    CityWorld w;
    AddCivilianAssets(w);
    // Begins with a comma because Town appends it to the object list. It matches the Foot in mass
    // and radius, so the two arrive together; its push direction is left at the default, as only
    // the counts matter here.
    const std::string second =
        R"(, {"name": "Hand", "position": [-200, 1, 200],
              "components": [{"type": "Rigidbody", "fields": {"mass": 0.01, "useGravity": false}},
                             {"type": "SphereCollider", "fields": {"radius": 0.3}},
                             {"type": "Attack_on_Civillian", "fields": {"pushForce": 100}}]})";
    w.Load(CityWorld::Scene(Town("Male", kKinematicBody, second)));
    Civilian c{w};
    w.Run(1);
    c.movement().PauseMovement();
    w.Run(0.5);
    // Mirror images of each other: both contacts begin in the same physics step.
    w.Launch("Foot", "Walker", {0, 0, 1}, 2, kChest);
    w.Launch("Hand", "Walker", {0, 0, -1}, 2, kChest);
    // Waits for the civilian to be switched off and not for a ragdoll, so the count below can find
    // one too many as well as one too few.
    ASSERT_TRUE(w.StepUntil([&] { return !w.Find("Walker").activeSelf(); }, 1));
    w.Park("Foot");
    w.Park("Hand");
    EXPECT_EQ(PlayersHolder::civilliansKilled, 1);
    EXPECT_EQ(w.CountNamed("Ragdoll"), 1);

    // Back on its path it can be struck again, and that death counts.
    ASSERT_TRUE(w.StepUntil([&] { return w.Find("Walker").activeSelf(); }, 11));
    w.Run(0.5);
    c.movement().PauseMovement();
    w.Run(0.5);
    w.Launch("Foot", "Walker", {0, 0, 1}, 2, kChest);
    ASSERT_TRUE(w.StepUntil([&] { return !w.Find("Walker").activeSelf(); }, 1));
    // One death from each life. Whatever stops the second blow of a step from counting must
    // therefore be reset when the civilian returns.
    EXPECT_EQ(PlayersHolder::civilliansKilled, 2);
    EXPECT_EQ(w.Warnings(), 0u);
}

// Records the velocity of `target` before each fixed step and after the frame's last one.
class VelocityProbe : public Component {
public:
    // Filled from the scene by the field name registered in the test below.
    Ref<Rigidbody> target;
    std::vector<Vec3> seen;
    void FixedUpdate() override { Record(); }
    // Without this sample a push in the last fixed step of a frame could be missed. A frame of
    // five steps gives six samples, and so five differences.
    void Update() override { Record(); }

private:
    void Record() {
        // Records nothing while the target cannot be resolved, so a missing body adds no false
        // zero.
        if (Rigidbody* body = target.TryGet()) seen.push_back(body->velocity());
    }
};

// The direction text replaces "Forward" in the Foot's data, so it must be spelled as the
// component's field expects it.
struct PushCase {
    const char* name;
    const char* direction;
    Vec3 change;  // velocity change from the push: 100 for one step of 0.02 s on 1 kg
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const PushCase& c, std::ostream* os) {
    *os << c.name;
}

class CivilianPushes : public testing::TestWithParam<PushCase> {};

TEST_P(CivilianPushes, TheAttackerPushesTheStruckBodyAlongItsOwnAxesBeforeTheRagdoll) {
    const PushCase& p = GetParam();
    // Registers the probe's class as the world is built, because Load must already know the type
    // name that the scene uses.
    CityWorld w([](ClassRegistry& r) {
        Class<VelocityProbe>(r, "VelocityProbe").Field("target", &VelocityProbe::target);
    });
    AddCivilianAssets(w);
    // A dynamic body, so the push can change its velocity. With gravity on, each 0.02 second step
    // would take about 0.2 off the upward change, more than the tolerance of 0.1; with rotation
    // frozen, the blow cannot topple it.
    std::string scene = Town(
        "Female",
        R"({"type": "Rigidbody", "fields": {"useGravity": false,
                                 "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true}})",
        R"(, {"name": "Probe", "components": [{"type": "VelocityProbe", "fields": {"target": "Walker"}}]})");
    // The 9 counts the word with both its quotes, and the new text brings its own quotes back.
    scene.replace(scene.find("\"Forward\""), 9, std::string("\"") + p.direction + "\"");
    w.Load(CityWorld::Scene(scene));
    w.Run(0.5);
    w.Get<NavMeshMovement>("Walker").PauseMovement();
    w.Run(0.5);
    auto& probe = w.Get<VelocityProbe>("Probe");
    // The attacker faces +X and comes along +Z: its contact pushes along Z, its push along its
    // own axes.
    w.Launch("Foot", "Walker", {0, 0, 1}, 1, kChest);
    // Drops the samples taken while it walked and braked, so only changes after the launch are
    // compared.
    probe.seen.clear();
    // A long frame of five fixed steps, with the contact early in it: the push acts in the step
    // after the contact, before the frame's delayed calls switch the civilian off.
    for (int frame = 0; frame < 10 && w.CountNamed("Ragdoll") == 0; ++frame)
        w.Step(1, 0.1f);
    // The loop gives up after ten frames of 0.1 seconds, so reaching this with no ragdoll means
    // that the blow never landed.
    ASSERT_EQ(w.CountNamed("Ragdoll"), 1);
    // Starts at zero and keeps only increases, each axis on its own. Slowing down afterwards
    // therefore cannot hide the push.
    Vec3 largest(0);
    for (std::size_t i = 1; i < probe.seen.size(); ++i) {
        const Vec3 change = probe.seen[i] - probe.seen[i - 1];
        if (change.x > largest.x) largest.x = change.x;
        if (change.y > largest.y) largest.y = change.y;
    }
    // Only x and y are compared. The contact itself pushes along z, so z would mix the impact with
    // the push.
    EXPECT_NEAR(largest.x, p.change.x, 0.1f) << V(largest);
    EXPECT_NEAR(largest.y, p.change.y, 0.1f) << V(largest);
    EXPECT_EQ(PlayersHolder::civilliansKilled, 1);
}

// Up_Farward keeps the full 2 forward and adds half as much upward, so it is not a unit diagonal,
// which would give about 1.41 on both axes.
INSTANTIATE_TEST_SUITE_P(Civilians, CivilianPushes,
                         testing::Values(PushCase{"Forward", "Forward", {2, 0, 0}},
                                         PushCase{"UpFarward", "Up_Farward", {2, 1, 0}},
                                         PushCase{"Up", "Up", {0, 2, 0}}),
                         [](const testing::TestParamInfo<PushCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Civilians, ACivilianWithoutAPathSaysSoOnceAndStands) {
    CityWorld w;
    AddCivilianAssets(w);
    std::string scene = Town("Male", kKinematicBody);
    // The 22 is the length of the whole search text, key and value, which becomes a null
    // reference.
    scene.replace(scene.find("\"MovingPoints\": \"Path\""), 22, "\"MovingPoints\": null");
    w.Load(CityWorld::Scene(scene));
    // Long enough for many frames, so a warning repeated in each of them would break the count of
    // one below.
    w.Run(2);
    EXPECT_LT(Civilian{w}.FlatDistanceTo(Vec3(0)), 1e-3f);
    EXPECT_EQ(w.WarningsAbout("Walker/NavMeshMovement: a civilian needs waypoints"), 1u);
    EXPECT_EQ(w.Warnings(), 1u);
}

TEST(Civilians, WithoutARobotInTheSceneTheyWalkOn) {
    CityWorld w;
    AddCivilianAssets(w);
    std::string scene = Town("Male", kKinematicBody);
    // Only the tag changes and the object named Robot stays. The first match is the Robot's, since
    // it is written before the Walker.
    scene.replace(scene.find("\"tag\": \"Player\""), 15, "\"tag\": \"Untagged\"");
    w.Load(CityWorld::Scene(scene));
    w.Run(3);
    // Waypoint 1 lies 15 units away and is passed within 7, so 8 units in 3 seconds are enough to
    // reach 2.
    EXPECT_GE(w.Get<NavMeshMovement>("Walker").pointCount, 2);
    EXPECT_EQ(w.Warnings(), 0u);
}

// The two last fields are the expected numbers of spawned objects, and also decide whether a
// position can be checked at all.
struct SceneryCase {
    const char* name;
    int mood;
    int level;
    int envo;
    int envo3;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const SceneryCase& c, std::ostream* os) {
    *os << c.name;
}

class Scenery : public testing::TestWithParam<SceneryCase> {};

TEST_P(Scenery, IsSpawnedWhereItsTemplateStandsInGameModes1And3) {
    const SceneryCase& c = GetParam();
    CityWorld w;
    // Envo and Envo3 stand away from the origin, so a copy spawned at a default place would be
    // noticed.
    w.AddTemplate("Envo", R"({"name": "Envo", "position": [5, 0, 7], "rotation": [0, 45, 0]})");
    w.AddTemplate("Envo2", R"({"name": "Envo2"})");
    w.AddTemplate("Envo3", R"({"name": "Envo3", "position": [-3, 0, 2]})");
    // Must come before Load: the counts are read straight after it without a step, so the spawning
    // has to happen during loading.
    w.Play(c.mood, c.level);
    w.Load(CityWorld::Scene(R"({"name": "Scenery", "components": [{"type": "env_inst", "fields": {
        "Envo": {"template": "Envo"}, "Envo2": {"template": "Envo2"}, "Envo3": {"template": "Envo3"}}}]})"));
    EXPECT_EQ(w.CountNamed("Envo"), c.envo);
    // Expected to be absent in every case, mode 2 included, although its template is assigned.
    EXPECT_EQ(w.CountNamed("Envo2"), 0);
    EXPECT_EQ(w.CountNamed("Envo3"), c.envo3);
    if (c.envo) {
        EXPECT_EQ(w.Position("Envo"), Vec3(5, 0, 7));
        EXPECT_NEAR(w.Find("Envo").transform().eulerAngles().y, 45, 1e-3f);
    }
    if (c.envo3) {
        EXPECT_EQ(w.Position("Envo3"), Vec3(-3, 0, 2));
    }
}

// Mode 1 is tried on level 3, which has its scenery, and on level 11, which has none. Mode 3 is
// tried on level 10, and modes 2 and 0 spawn nothing.
INSTANTIATE_TEST_SUITE_P(
    Civilians, Scenery,
    testing::Values(SceneryCase{"Mode1", 1, 3, 1, 0}, SceneryCase{"Mode1Level11", 1, 11, 0, 0},
                    SceneryCase{"Mode2", 2, 3, 0, 0}, SceneryCase{"Mode3", 3, 10, 0, 1},
                    SceneryCase{"NoMode", 0, 3, 0, 0}),
    [](const testing::TestParamInfo<SceneryCase>& info) { return std::string(info.param.name); });

}  // namespace

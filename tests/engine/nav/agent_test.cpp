// Index: helpers for the walled floor scene at the top; Arrival (round a wall to the stopping
// distance); Agents (turning, stop and resume, destroyed agents, outside moves, ramps, moving
// targets, many requests, off-mesh agents, clamped values); SwitchedOff; Crossings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "NavTestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using namespace engine;
using nav_testing::AgentObject;
using nav_testing::GroundAndWall;
using nav_testing::NavTestWorld;
using nav_testing::TempDir;

namespace {

// Start and goal lie on opposite sides of the wall at z = 0, 12 m apart, and the straight line
// between them runs through its middle.
const Vec3 kStart{0, 0, -6};
const Vec3 kGoal{0, 0, 6};

// Inside the wall's footprint, grown by `margin`.
bool InWall(const Vec3& p, float margin) {
    // The wall is 12 m wide and 1 m thick, so its half sizes are 6 and 0.5. A margin of 0.2 makes
    // the test |x| < 6.2 and |z| < 0.7.
    return std::abs(p.x) < 6 + margin && std::abs(p.z) < 0.5f + margin;
}

// Distance over the ground only. Height is left out, so a body resting slightly above or below y =
// 0 does not count as further from its goal.
float Flat(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// A 40 x 40 m ground with a field of pillars: long searches over many polygons.
std::string PillarField() {
    // The result is a bare run of JSON objects without the enclosing list, so callers can append
    // more objects, each after a comma, and then wrap the whole.
    std::string objects = R"({"name": "Ground", "position": [0, -0.5, 0],
        "components": [{"type": "NavMeshSurface", "fields": {"size": [40, 1, 40]}}]})";
    // 11 columns by 9 rows give 99 pillars. They stop at z = -12 and z = 12, which leaves open
    // ground at both ends, since the ground reaches 20 m each way.
    for (int x = -15; x <= 15; x += 3) {
        for (int z = -12; z <= 12; z += 3) {
            objects += R"(, {"name": "Pillar", "position": [)" + std::to_string(x) + ", 1, " +
                       std::to_string(z) +
                       R"(], "components": [{"type": "NavMeshObstacle", "fields": {}}]})";
        }
    }
    return objects;
}

// Returns one JSON object with no comma around it; the caller puts in the separators.
std::string Obstacle(const Vec3& at, const Vec3& size) {
    auto v = [](const Vec3& p) {
        return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
               "]";
    };
    return R"({"name": "Block", "position": )" + v(at) +
           R"(, "components": [{"type": "NavMeshObstacle", "fields": {"size": )" + v(size) + "}}]}";
}

struct ArrivalCase {
    const char* name;
    // JSON text pasted into the agent's fields as it stands. A stopping distance set here has to
    // be repeated in stoppingDistance below, because the checks read that one.
    std::string fields;
    float stoppingDistance;
    float slack;  // how far short of the stopping distance it may come to rest
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const ArrivalCase& c, std::ostream* os) {
    *os << c.name;
}

class Arrival : public testing::TestWithParam<ArrivalCase> {};

TEST_P(Arrival, GoesAroundTheWallAndComesToRestWithinTheStoppingDistance) {
    const ArrivalCase& c = GetParam();
    TempDir cache;
    NavTestWorld t(cache.path());
    t.Load(GroundAndWall(AgentObject("Walker", kStart, c.fields)));
    NavMeshAgent& agent = t.Agent("Walker");
    Transform& body = agent.transform();
    ASSERT_TRUE(t.nav().navMesh().present);
    ASSERT_TRUE(agent.isOnNavMesh());

    ASSERT_TRUE(agent.SetDestination(kGoal));
    // Asking only files the request: the path is pending until a step has run the search, which is
    // why hasPath turns true only after the Step below.
    EXPECT_TRUE(agent.pathPending());
    EXPECT_FALSE(agent.hasPath());
    t.Step();
    EXPECT_TRUE(agent.hasPath());

    float walked = 0;
    Vec3 last = body.position();
    bool hitWall = false;
    // The condition runs after each step, so it also adds up the walked length and watches for the
    // wall on the way. Being near is not enough to settle: the agent must have slowed to almost
    // nothing too, or one passing through the stopping distance at speed would count as arrived.
    bool settled = t.StepUntil(
        [&] {
            const Vec3 now = body.position();
            walked += glm::distance(now, last);
            last = now;
            hitWall = hitWall || InWall(now, 0.2f);
            return agent.remainingDistance() <= c.stoppingDistance + 0.05f &&
                   glm::length(agent.velocity()) < 0.01f;
        },
        30);
    ASSERT_TRUE(settled) << "ended at distance " << Flat(body.position(), kGoal);
    EXPECT_FALSE(hitWall);
    EXPECT_GT(walked, 15.0f);  // the straight line is 12 m; around the wall is about 17
    const float distance = Flat(body.position(), kGoal);
    EXPECT_LE(distance, c.stoppingDistance + 0.05f);
    // Catches an agent that runs on past its stopping distance. With a distance of 1 and a slack
    // of 0.3 it must rest between 0.7 and 1.05 m from the goal; for OnTheSpot the bound is below 0
    // and cannot fail.
    EXPECT_GE(distance, c.stoppingDistance - c.slack);
    EXPECT_NEAR(body.position().y, 0, 0.2f);

    // At rest it stays put and keeps its path.
    const Vec3 rest = body.position();
    t.Step(25);
    EXPECT_LT(glm::distance(body.position(), rest), 0.01f);
    EXPECT_TRUE(agent.hasPath());
    EXPECT_FALSE(agent.pathPending());
}

// The fast case needs early braking: from 12 m/s at 6 m/s² a halt takes 12 * 12 / (2 * 6) = 12 m.
// Without auto braking the agent may roll further in, hence the wider slack of 1.5, which allows
// rest anywhere from 1.5 to 3.05 m.
INSTANTIATE_TEST_SUITE_P(
    Agents, Arrival,
    testing::Values(ArrivalCase{"OnTheSpot", "", 0, 0.1f},
                    ArrivalCase{"StoppingDistance", R"("stoppingDistance": 2)", 2, 0.3f},
                    ArrivalCase{"FastAgentBrakesInTime",
                                R"("speed": 12, "acceleration": 6, "stoppingDistance": 1)", 1,
                                0.3f},
                    ArrivalCase{"NoAutoBrakingStillEndsInside",
                                R"("autoBraking": false, "stoppingDistance": 3)", 3, 1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Agents, TurnTowardTheirMotionAtTheirAngularSpeed) {
    TempDir cache;
    NavTestWorld t(cache.path());
    // Facing -Z, it is sent along +X: a half turn, which at 90 degrees/s takes about 1 s.
    t.Load(GroundAndWall(AgentObject("Walker", {-8, 0, -6}, R"("angularSpeed": 90)")));
    NavMeshAgent& agent = t.Agent("Walker");
    agent.transform().SetEulerAngles({0, 180, 0});
    t.Step();
    ASSERT_TRUE(agent.SetDestination({8, 0, -6}));
    t.Step(25);  // 0.5 s
    // The yaw goes from 180 down to 90, which is +X. Half a second at 90 degrees/s turns 45
    // degrees, so about 135 is expected; an agent that snapped round would already read 90.
    const float halfway = agent.transform().eulerAngles().y;
    EXPECT_GT(halfway, 120);
    EXPECT_LT(halfway, 150);
    t.Step(50);
    EXPECT_NEAR(agent.transform().eulerAngles().y, 90, 2);
    EXPECT_NEAR(agent.transform().eulerAngles().x, 0, 0.01f);
}

TEST(Agents, StopBrakesToAHaltKeepingThePathAndResumeGoesOn) {
    TempDir cache;
    NavTestWorld t(cache.path());
    t.Load(GroundAndWall(AgentObject("Walker", kStart)));
    NavMeshAgent& agent = t.Agent("Walker");
    ASSERT_TRUE(agent.SetDestination(kGoal));
    t.Step(50);
    // Makes sure it is really moving, or the braking checks below would prove nothing.
    ASSERT_GT(glm::length(agent.velocity()), 3.0f);

    agent.Stop();
    EXPECT_TRUE(agent.isStopped());
    t.Step(10);
    EXPECT_GT(glm::length(agent.velocity()), 0.1f);  // braking at its acceleration, not at once
    t.Step(40);
    const Vec3 halted = agent.transform().position();
    t.Step(25);
    EXPECT_LT(glm::distance(agent.transform().position(), halted), 0.01f);
    EXPECT_LT(glm::length(agent.velocity()), 0.01f);
    EXPECT_TRUE(agent.hasPath());
    // The distance still to go shows that it halted on the way and not because it had arrived.
    EXPECT_GT(agent.remainingDistance(), 5.0f);

    agent.Resume();
    EXPECT_FALSE(agent.isStopped());
    // No new destination is given: the path kept through the stop has to be enough to get there.
    EXPECT_TRUE(t.StepUntil([&] { return Flat(agent.transform().position(), kGoal) < 0.1f; }, 20));
}

enum class SwitchOff { Object, Component };

// Names the case in test listings, in place of its bytes.
void PrintTo(SwitchOff what, std::ostream* os) {
    *os << (what == SwitchOff::Object ? "Object" : "Component");
}

class SwitchedOff : public testing::TestWithParam<SwitchOff> {};

// Runs once for switching off the whole object and once for the component alone; both must have
// the same effect on the crowd.
TEST_P(SwitchedOff, LeavesTheCrowdAndRejoinsWhereItsObjectStands) {
    TempDir cache;
    NavTestWorld t(cache.path());
    t.Load(GroundAndWall(AgentObject("Walker", kStart) + ",\n" + AgentObject("Other", {8, 0, 8})));
    NavMeshAgent& agent = t.Agent("Walker");
    GameObject& object = t.Find("Walker");
    ASSERT_TRUE(agent.SetDestination(kGoal));
    t.Step(25);
    ASSERT_EQ(t.nav().crowdSize(), 2);
    auto switchTo = [&](bool on) {
        if (GetParam() == SwitchOff::Object) {
            object.SetActive(on);
        } else {
            agent.SetEnabled(on);
        }
    };

    switchTo(false);
    // Checked without a step in between: leaving the crowd, and rejoining it below, takes effect
    // at once.
    EXPECT_EQ(t.nav().crowdSize(), 1);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.SetDestination(kGoal));
    const Vec3 where = object.transform().position();
    t.Step(25);
    EXPECT_EQ(object.transform().position(), where);  // nothing moves it while it is off

    // Moved while off, and 0.3 m above the ground, so rejoining has to read the object's present
    // place and bring it down to the surface rather than use the place where it left.
    object.transform().SetPosition({5, 0.3f, -5});
    switchTo(true);
    EXPECT_EQ(t.nav().crowdSize(), 2);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_LT(Flat(object.transform().position(), {5, 0, -5}), 0.05f);
    EXPECT_NEAR(object.transform().position().y, 0, 0.2f);  // put down on the surface
    // The path from before is dropped. The steps that follow prove it, as an agent still heading
    // for the old goal would leave this spot.
    EXPECT_FALSE(agent.hasPath());
    t.Step(25);
    EXPECT_LT(Flat(object.transform().position(), {5, 0, -5}), 0.05f);

    ASSERT_TRUE(agent.SetDestination({-5, 0, -5}));
    EXPECT_TRUE(t.StepUntil(
        [&] {
            return Flat(object.transform().position(), {-5, 0, -5}) < 0.1f;
        },
        20));
}

INSTANTIATE_TEST_SUITE_P(Agents, SwitchedOff,
                         testing::Values(SwitchOff::Object, SwitchOff::Component),
                         [](const auto& info) {
                             return info.param == SwitchOff::Object ? "Object" : "Component";
                         });

TEST(Agents, ADestroyedAgentLeavesTheCrowdAndANewOneTakesItsPlace) {
    TempDir cache;
    NavSettings settings;
    // Two places, both taken by A and B on loading, so the next agent finds the crowd full.
    settings.maxAgents = 2;
    NavTestWorld t(cache.path(), settings);
    t.Load(GroundAndWall(AgentObject("A", {-5, 0, -5}) + ",\n" + AgentObject("B", {5, 0, -5})));
    ASSERT_EQ(t.nav().crowdSize(), 2);
    GameObject& spare = t.world->Instantiate(t.Find("B"), {0, 0, -8}, Quat(1, 0, 0, 0));
    EXPECT_FALSE(spare.GetComponent<NavMeshAgent>()->isOnNavMesh());  // the crowd is full
    EXPECT_TRUE(t.log.Contains("the crowd is full", LogLevel::Warning));

    t.world->Destroy(t.Find("A"));
    // The step comes before the count because destruction is checked only once a frame has passed.
    // The count of 1 also shows that the spare, refused earlier, was not let in by that step; the
    // new copy takes the free place.
    t.Step();
    EXPECT_EQ(t.nav().crowdSize(), 1);
    GameObject& copy = t.world->Instantiate(t.Find("B"), {0, 0, -8}, Quat(1, 0, 0, 0));
    NavMeshAgent& agent = *copy.GetComponent<NavMeshAgent>();
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_EQ(t.nav().crowdSize(), 2);
    ASSERT_TRUE(agent.SetDestination(kGoal));
    EXPECT_TRUE(t.StepUntil([&] { return Flat(copy.transform().position(), kGoal) < 0.1f; }, 20));
}

TEST(Agents, AnObjectMovedByABehaviourIsPickedUpWhereItWasPutAndStillArrives) {
    TempDir cache;
    NavTestWorld t(cache.path());
    t.Load(GroundAndWall(AgentObject("Walker", kStart)));
    NavMeshAgent& agent = t.Agent("Walker");
    Transform& body = agent.transform();
    ASSERT_TRUE(agent.SetDestination(kGoal));
    t.Step(25);

    body.SetPosition({8, 0, -8});
    t.Step();
    // The slack of 0.2 m leaves room for the agent to walk on from its new place within the same
    // step.
    EXPECT_LT(Flat(body.position(), {8, 0, -8}), 0.2f);  // not snapped back to the old place
    // Turning it by hand, as a behaviour facing a target does, keeps its path.
    for (int i = 0; i < 50; ++i) {
        // Turns 7 degrees further each frame, up to 343. Only the rotation changes, and this must
        // not be taken for a move, which would have the agent placed anew.
        body.SetEulerAngles({0, static_cast<float>(i * 7), 0});
        t.Step();
    }
    EXPECT_TRUE(agent.hasPath());
    EXPECT_TRUE(t.StepUntil([&] { return Flat(body.position(), kGoal) < 0.1f; }, 20));
}

TEST(Agents, PositionsFollowTheSurfaceHeightUpARamp) {
    TempDir cache;
    NavTestWorld t(cache.path());
    // A 15 degree ramp from the ground at z = 2 up to about 2.1 m at z = 10.
    t.Load(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0],
       "components": [{"type": "NavMeshSurface", "fields": {"size": [20, 1, 20]}}]},
      {"name": "Ramp", "position": [0, 0.588, 6.129], "rotation": [-15, 0, 0],
       "components": [{"type": "NavMeshSurface", "fields": {"size": [6, 1, 8.3]}}]},
      )" + AgentObject("Walker", {0, 0, -5}) +
           "]}");
    const Transform& ramp = t.Find("Ramp").transform();
    // The box is 1 m high, so local y = 0.5 is the middle of its top face. With the ramp's up
    // vector this fixes the plane the agent walks on.
    const Vec3 top = ramp.TransformPoint({0, 0.5f, 0});
    const Vec3 normal = ramp.up();
    ASSERT_GT(normal.y, 0.9f);
    // Solves the plane equation, normal · (p - top) = 0, for y, so p.y is not used. The plane
    // passes through about (0, 1.07, 6); at z = 9 it gives 1.07 + 3 * tan(15°), about 1.87.
    auto rampHeight = [&](const Vec3& p) {
        return top.y - (normal.x * (p.x - top.x) + normal.z * (p.z - top.z)) / normal.y;
    };
    const Vec3 goal{0, rampHeight({0, 0, 9}), 9};
    // Guards the scene itself: were the ramp tilted the other way, the goal would lie far lower
    // and the climb would not be tested.
    ASSERT_GT(goal.y, 1.7f);

    NavMeshAgent& agent = t.Agent("Walker");
    ASSERT_TRUE(agent.SetDestination(goal));
    float worst = 0;
    bool arrived = t.StepUntil(
        [&] {
            const Vec3 p = agent.transform().position();
            // The ramp begins at z = 2, but the switch is made at 3. Between them it rises to only
            // about 0.27 m, so comparing with 0 there stays within the 0.3 m allowed below.
            const float expected = p.z > 3 ? rampHeight(p) : 0.0f;
            worst = std::max(worst, std::abs(p.y - expected));
            return glm::distance(p, goal) < 0.15f;
        },
        20);
    EXPECT_TRUE(arrived) << "ended at " << agent.transform().position().z;
    EXPECT_LT(worst, 0.3f);
}

TEST(Agents, ADestinationSetEveryFrameOnAMovingTargetIsFollowed) {
    TempDir cache;
    NavTestWorld t(cache.path());
    t.Load(GroundAndWall(AgentObject("Chaser", kStart)));
    NavMeshAgent& agent = t.Agent("Chaser");
    // The target walks along the far side of the wall at 1.5 m/s, then halts.
    Vec3 target{-7, 0, 5};
    for (int frame = 0; frame < 500; ++frame) {
        // 350 frames of 0.03 m take the target 10.5 m, from x = -7 to 3.5. The other 150 frames, 3
        // s, let the agent close up while requests still come every frame.
        if (frame < 350) target.x += 1.5f * 0.02f;
        ASSERT_TRUE(agent.SetDestination(target));
        t.Step();
    }
    EXPECT_LT(Flat(agent.transform().position(), target), 0.2f);
    EXPECT_FALSE(agent.pathPending());
}

TEST(Agents, ChasersSettingTheirDestinationEveryFrameStillGetFullPathsOutOfAPocket) {
    TempDir cache;
    NavTestWorld t(cache.path());
    // The chasers start in a pocket open only at the back (-z); the target is beyond its front
    // wall, so a search cut short heads into the front wall and only a full one gets out.
    std::string objects = PillarField() + ", " + Obstacle({0, 1, 3}, {20.6f, 2, 0.6f}) + ", " +
                          Obstacle({-10, 1, -3}, {0.6f, 2, 12}) + ", " +
                          Obstacle({10, 1, -3}, {0.6f, 2, 12});
    constexpr int kCount = 8;
    for (int i = 0; i < kCount; ++i) {
        // The eight stand at x = -7, -5 and so on up to 7, between the side walls at x = -10 and
        // 10.
        objects += ", " + AgentObject("C" + std::to_string(i),
                                      {-7 + 2 * static_cast<float>(i), 0, 0}, R"("speed": 5)");
    }
    t.Load(R"({"objects": [)" + objects + "]}");
    std::vector<NavMeshAgent*> chasers;
    for (int i = 0; i < kCount; ++i)
        chasers.push_back(&t.Agent("C" + std::to_string(i)));
    // The target strolls to and fro beyond the pocket at 1 m/s.
    Vec3 target{-4, 0, 10};
    auto caught = [&] {
        for (NavMeshAgent* c : chasers) {
            const Vec3 p = c->transform().position();
            // The front wall ends at z = 3.3, so z of at least 4 means out of the pocket. The
            // distance alone would not do, since a chaser pressed against the inside of the wall
            // could be nearly as close.
            if (p.z < 4 || Flat(p, target) > 6) return false;
        }
        return true;
    };
    bool allCaught = false;
    for (int frame = 0; frame < 2000 && !allCaught; ++frame) {
        // One round takes 16 s. For the first 8 s x runs from -4 to 4, then 12 - walked brings it
        // back: 4 at 8 s, 0 at 12 s, and -4 again at 16 s.
        const float walked = std::fmod(0.02f * static_cast<float>(frame), 16.0f);
        target.x = walked < 8 ? -4 + walked : 12 - walked;
        // Each chaser asks anew before every step, so its search has to survive a changed
        // destination; one begun again from nothing each frame might never be completed.
        for (NavMeshAgent* c : chasers)
            ASSERT_TRUE(c->SetDestination(target));
        t.Step();
        allCaught = caught();
    }
    EXPECT_TRUE(allCaught);
}

TEST(Agents, ManyAgentsAskingInOneFrameAllGetPathsOverTheNextFrames) {
    TempDir cache;
    NavTestWorld t(cache.path());
    std::string objects = PillarField();
    constexpr int kCount = 30;
    // Lanes are 1 m apart, from -14.5 for agent 0 to 14.5 for agent 29.
    auto lane = [](int i) { return -14.5f + static_cast<float>(i); };
    for (int i = 0; i < kCount; ++i) {
        objects +=
            ",\n" + AgentObject("W" + std::to_string(i), {lane(i), 0, -18}, R"("radius": 0.3)");
    }
    t.Load(R"({"objects": [)" + objects + "]}");
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < kCount; ++i) {
        agents.push_back(&t.Agent("W" + std::to_string(i)));
        // Goals are mirrored: agent 0 goes from x = -14.5 to 14.5 and agent 29 the other way, so
        // each route runs through the pillars and crosses others.
        ASSERT_TRUE(agents.back()->SetDestination({lane(kCount - 1 - i), 0, 18}));
    }
    auto pending = [&] {
        int n = 0;
        for (NavMeshAgent* a : agents)
            n += a->pathPending();
        return n;
    };
    t.Step();
    EXPECT_GT(pending(), kCount / 2);  // the searches are spread over frames ...
    EXPECT_TRUE(t.StepUntil([&] { return pending() == 0; }, 2));  // ... but not many
    // Counted afresh each frame and kept outside the condition, so that on a timeout the check
    // below reports how many did arrive.
    int arrived = 0;
    t.StepUntil(
        [&] {
            arrived = 0;
            for (NavMeshAgent* a : agents)
                arrived += a->remainingDistance() < 0.3f;
            return arrived == kCount;
        },
        60);
    EXPECT_EQ(arrived, kCount);
}

TEST(Agents, AnAgentAwayFromTheMeshStaysPutWithOneWarningUntilMovedOntoIt) {
    TempDir cache;
    NavTestWorld t(cache.path());
    // The ground reaches only 10 m from the origin, so (40, 40) is far from any mesh.
    t.Load(GroundAndWall(AgentObject("Lost", {40, 0, 40})));
    NavMeshAgent& agent = t.Agent("Lost");
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.SetDestination(kGoal));
    for (int i = 0; i < 10; ++i) {
        // Each move is a new chance to join and to complain; the single warning expected below
        // covers all ten. The last place set is z = 49, and the agent must be left there.
        agent.transform().SetPosition({40, 0, 40.0f + static_cast<float>(i)});
        t.Step();
    }
    EXPECT_EQ(t.log.Find("not near the navigation mesh", LogLevel::Warning).size(), 1u);
    EXPECT_EQ(agent.transform().position(), Vec3(40, 0, 49));

    agent.transform().SetPosition({3, 0, -3});
    // One step is enough to join, with no call on the agent itself.
    t.Step();
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.SetDestination(kGoal));
}

TEST(Agents, ValuesOutOfRangeAreClampedWithOneWarningNamingTheObject) {
    TempDir cache;
    NavTestWorld t(cache.path());
    t.Load(GroundAndWall(AgentObject("Odd", kStart, R"("speed": -2, "radius": 0)")));
    NavMeshAgent& agent = t.Agent("Odd");
    // Several steps, so that a warning repeated each frame would show up as more than one.
    t.Step(5);
    std::vector<std::string> warnings = t.log.Find("NavMeshAgent values", LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Odd"), std::string::npos);
    EXPECT_NE(warnings[0].find("speed"), std::string::npos);
    EXPECT_NE(warnings[0].find("radius"), std::string::npos);
    // The clamp is written back to the public field, so a reader sees the value in use and not the
    // -2 from the scene.
    EXPECT_EQ(agent.speed, 0);
    EXPECT_TRUE(agent.isOnNavMesh());
}

}  // namespace

namespace {

struct Crossing {
    const char* name;
    // The index of a walk is also the number in its agent's name: walks[1] belongs to W1.
    std::vector<std::pair<Vec3, Vec3>> walks;  // start, goal
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const Crossing& c, std::ostream* os) {
    *os << c.name;
}

class Crossings : public testing::TestWithParam<Crossing> {};

TEST_P(Crossings, AgentsWalkingAtEachOtherSteerRoundAndArrive) {
    const Crossing& c = GetParam();
    TempDir cache;
    NavTestWorld t(cache.path());
    std::string objects = R"({"name": "Ground", "position": [0, -0.5, 0],
       "components": [{"type": "NavMeshSurface", "fields": {"size": [20, 1, 20]}}]})";
    for (std::size_t i = 0; i < c.walks.size(); ++i)
        objects += ", " + AgentObject("W" + std::to_string(i), c.walks[i].first);
    t.Load(R"({"objects": [)" + objects + "]}");
    std::vector<NavMeshAgent*> agents;
    for (std::size_t i = 0; i < c.walks.size(); ++i) {
        agents.push_back(&t.Agent("W" + std::to_string(i)));
        ASSERT_TRUE(agents.back()->SetDestination(c.walks[i].second));
    }
    // Larger than any distance in the scene, so the first pair measured replaces it.
    float closest = 1e9f;
    const bool arrived = t.StepUntil(
        [&] {
            bool all = true;
            for (std::size_t i = 0; i < agents.size(); ++i) {
                const Vec3 p = agents[i]->transform().position();
                // Starting at i + 1 measures each pair once and never an agent against itself. It
                // runs before the arrival test, so the closest approach is followed on every
                // frame, arrived or not.
                for (std::size_t j = i + 1; j < agents.size(); ++j)
                    closest = std::min(closest, Flat(p, agents[j]->transform().position()));
                all = all && Flat(p, c.walks[i].second) < 0.3f;
            }
            // They must be at their goals in the same frame, so one that arrives early has to stay
            // there.
            return all;
        },
        30);
    EXPECT_TRUE(arrived);
    // Two radii of 0.5 m: they may brush, never walk through each other.
    EXPECT_GT(closest, 0.85f);
}

// In HeadOn the two lanes are only 0.05 m apart, far less than the two radii together, so neither
// can pass without steering. In FourWays the four straight lines meet at the origin after 7 m
// each.
INSTANTIATE_TEST_SUITE_P(
    Agents, Crossings,
    testing::Values(Crossing{"HeadOn", {{{0, 0, -7}, {0, 0, 7}}, {{0.05f, 0, 7}, {0.05f, 0, -7}}}},
                    Crossing{"FourWays",
                             {{{0, 0, -7}, {0, 0, 7}},
                              {{0, 0, 7}, {0, 0, -7}},
                              {{-7, 0, 0}, {7, 0, 0}},
                              {{7, 0, 0}, {-7, 0, 0}}}}),
    [](const testing::TestParamInfo<Crossing>& info) { return std::string(info.param.name); });

}  // namespace

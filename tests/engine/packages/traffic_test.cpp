// Traffic lanes and cars, driven by the traffic system over real physics queries.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <string>
#include <vector>

#include "PackagesWorld.h"
#include "engine/packages/TrafficCar.h"
#include "engine/packages/TrafficLane.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;
using packages_test::PackagesWorld;

namespace {

// Builds small scenes out of JSON text, steps them at 0.02 s a step through PackagesWorld and
// compares where the cars end up with distances worked out by hand. The string helpers nest:
// lanes, cars and sometimes a robot go into Scene, Load creates the objects, and a test then keeps
// references to their components while it steps the world. Lane state is read after at least one
// step, since that is when cars join. Many expected distances rest on one sum: at 20 m/s² a car
// reaches 10 m/s after 0.5 s and 2.5 m, half of what it would have covered at full speed.
constexpr int kCarLayer = 10;
constexpr int kRobotLayer = 11;
// Layer numbers become single bits: 1 << 10 is 1024 and 1 << 11 is 2048, so this holds "3072",
// ready to be pasted into the JSON. The cars' own layer is part of it, so a probe can meet other
// cars as well as the robot.
const std::string kCarsAndRobot = std::to_string((1 << kCarLayer) | (1 << kRobotLayer));

// A 40 m square, driven anticlockwise seen from above: +X, then +Z, then -X, then -Z; 160 m.
std::string Ring(const std::string& fields = "") {
    // No "points" field is given, so the children P0 to P3 outline the lane, and their order sets
    // the driving direction. The corners lie at 0, 40, 80 and 120 m along it; the last 40 m lead
    // from P3 back to P0.
    return R"({"name": "Ring", "components": [{"type": "TrafficLane", "fields": {)" + fields +
           R"(}}], "children": [{"name": "P0", "position": [0, 0, 0]}, {"name": "P1", "position": [40, 0, 0]},
             {"name": "P2", "position": [40, 0, 40]}, {"name": "P3", "position": [0, 0, 40]}]})";
}

// `fields` is a bare list of JSON members without braces. The comma in front of it is added only
// when the list has content, so a car without extra fields still gives valid JSON.
std::string Car(const std::string& name, const std::string& position, const std::string& fields) {
    // The box is raised by half its height, which puts the car's position at its underside.
    // Lengthwise the box reaches 2.25 m ahead of and behind that position, and the gap sums in the
    // tests below count on it.
    return R"({"name": ")" + name + R"(", "layer": )" + std::to_string(kCarLayer) +
           R"(, "position": )" + position + R"(, "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
        {"type": "BoxCollider", "fields": {"size": [2, 1.5, 4.5], "center": [0, 0.75, 0]}},
        {"type": "TrafficCar", "fields": {"obstacleMask": )" +
           kCarsAndRobot + (fields.empty() ? "" : ", ") + fields + "}}]}";
}

std::string Robot(const std::string& position, int layer = kRobotLayer) {
    return R"({"name": "Robot", "layer": )" + std::to_string(layer) + R"(, "position": )" +
           position + R"(, "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}},
        {"type": "BoxCollider", "fields": {"size": [2, 2, 2]}}]})";
}

std::string Scene(const std::vector<std::string>& objects) {
    std::string all;
    // The separator goes in front of an object once something has been written, so no comma trails
    // and an empty list gives an empty array.
    for (const std::string& o : objects)
        all += (all.empty() ? "" : ", ") + o;
    return R"({"objects": [)" + all + "]}";
}

void ExpectNear(const Vec3& a, const Vec3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct FollowCase {
    const char* name;
    std::string carFields;
    std::string laneFields;
    // The lower of the car's own speed and the lane's limit: 10 against 15 gives 10, and 10
    // against 8 gives 8.
    float cruise;  // metres per second it settles at
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const FollowCase& c, std::ostream* os) {
    *os << c.name;
}

class TrafficFollow : public testing::TestWithParam<FollowCase> {};

TEST_P(TrafficFollow, ACarJoinsAtTheNearestPointAndDrivesItsLoopingLaneAtItsSpeed) {
    const FollowCase& c = GetParam();
    PackagesWorld w;
    w.Load(Scene({Ring(c.laneFields), Car("Car", "[5, 0, 1]", c.carFields)}));
    auto& car = w.Get<TrafficCar>("Car");
    // Joining happens within this step. Starting from rest at 20 m/s², the car can gain no more
    // than 0.4 m/s and 0.008 m in it, so the 0.05 m tolerance below still tells the joining point
    // from a car that has driven off.
    w.Step();
    ASSERT_TRUE(car.onLane());
    ExpectNear(w.Position("Car"), Vec3(5, 0, 0), 0.05f);  // pulled onto the lane

    w.Run(5);
    EXPECT_NEAR(car.currentSpeed(), c.cruise, 1e-3f);
    // Accelerating at 20 m/s² for cruise / 20 s, then cruising, 5.02 s in all.
    const float ramp = c.cruise / 20;
    // The last term is the ramp, driven at half the cruise speed on average. At 10 m/s this gives
    // 5 + 45.2 + 2.5 = 52.7 m, at 8 m/s 5 + 36.96 + 1.6 = 43.56 m; both are past the corner, as
    // the assertion below needs.
    const float along = 5 + c.cruise * (5.02f - ramp) + c.cruise * ramp / 2;
    EXPECT_NEAR(car.distanceAlong(), along, 0.3f);
    // The first corner is at 40 m: past it the car runs up +Z and faces that way.
    ASSERT_GT(along, 42);
    ExpectNear(w.Position("Car"), Vec3(40, 0, along - 40), 0.3f);
    EXPECT_NEAR(w.Find("Car").transform().forward().z, 1, 1e-3f);

    // One more lap brings it back to the same place: the lane closes on itself.
    w.Run(160 / c.cruise);
    ExpectNear(w.Position("Car"), Vec3(40, 0, along - 40), 0.3f);
    // The distance wraps at the lane's length: after the extra lap it reads 52.7 again, not 212.7.
    EXPECT_NEAR(car.distanceAlong(), along, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(
    Traffic, TrafficFollow,
    testing::Values(FollowCase{"OwnSpeed", R"("lane": "Ring", "speed": 10, "acceleration": 20)",
                               R"("speedLimit": 15)", 10},
                    FollowCase{"LaneLimit", R"("lane": "Ring", "speed": 10, "acceleration": 20)",
                               R"("speedLimit": 8)", 8},
                    // No lane named: the nearest one.
                    FollowCase{"NearestLane", R"("speed": 10, "acceleration": 20)",
                               R"("speedLimit": 15)", 10}),
    [](const testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

TEST(Traffic, ACarStopsAtTheEndOfAnOpenLaneMadeOfPoints) {
    PackagesWorld w;
    // The points are relative to the lane's object, so z = 0 in the list is z = 10 in the world.
    // Covering the 30 m takes at least 3.25 s, which leaves the 8 s run plenty of time to show
    // that the car stays at the end.
    w.Load(
        Scene({R"({"name": "Street", "position": [0, 0, 10], "components": [{"type": "TrafficLane",
                      "fields": {"loop": false, "points": [[0, 0, 0], [30, 0, 0]]}}]})",
               Car("Car", "[0, 0, 10]", R"("lane": "Street", "speed": 10, "acceleration": 20)")}));
    auto& car = w.Get<TrafficCar>("Car");
    w.Run(8);
    ExpectNear(w.Position("Car"), Vec3(30, 0, 10), 0.05f);
    // Compared exactly: the car has to stand, not creep. Reaching the end does not take it off the
    // lane either.
    EXPECT_EQ(car.currentSpeed(), 0);
    EXPECT_TRUE(car.onLane());
}

// Along-the-lane distance from `back` to `front` on the 160 m ring.
float Ahead(const TrafficCar& back, const TrafficCar& front) {
    // A negative difference means the front car has already passed the lane's start: with back at
    // 157 and front at 3 it is -154, and adding 160 gives the true 6 m.
    float d = front.distanceAlong() - back.distanceAlong();
    return d < 0 ? d + 160 : d;
}

TEST(Traffic, AFastCarCatchesUpAndKeepsItsGapBehindASlowOne) {
    PackagesWorld w;
    w.Load(Scene({Ring(R"("speedLimit": 20)"),
                  Car("Slow", "[25, 0, 0]", R"("lane": "Ring", "speed": 4, "acceleration": 20)"),
                  Car("Fast", "[5, 0, 0]",
                      R"("lane": "Ring", "speed": 12, "acceleration": 20, "gap": 2.5)")}));
    auto& slow = w.Get<TrafficCar>("Slow");
    auto& fast = w.Get<TrafficCar>("Fast");
    w.Step();
    // Read after the first step, when both cars have joined and their distances count from the
    // same lane.
    float closest = Ahead(fast, slow);
    // Fast starts 20 m behind and gains up to 8 m/s, so it closes up within the first few of these
    // 10 seconds. Slow covers about 40 m meanwhile, which takes the pair round the corner at 40 m.
    for (int i = 0; i < 500; ++i) {
        w.Step();
        closest = std::min(closest, Ahead(fast, slow));
    }
    // Half of each car's 4.5 m and the 2.5 m gap, bumper to bumper.
    EXPECT_NEAR(Ahead(fast, slow), 7, 0.2f);
    // The smallest distance seen on the way, so a car that overshot its gap and then fell back
    // would fail here even though it settles at 7 m.
    EXPECT_GE(closest, 6.95f);
    EXPECT_NEAR(fast.currentSpeed(), 4, 0.05f);
    EXPECT_NEAR(slow.currentSpeed(), 4, 1e-3f);
}

TEST(Traffic, AFullRingJamsWithoutTwoCarsEverOverlapping) {
    PackagesWorld w;
    // Eight cars need 8 x 7 m; a ring of 52 m holds them only bumper to bumper.
    std::vector<std::string> objects{R"({"name": "Loop", "components": [{"type": "TrafficLane",
        "fields": {"points": [[0, 0, 0], [20, 0, 0], [20, 0, 6], [0, 0, 6]]}}]})"};
    // The first four cars join at 0, 5, 10 and 15 m, the others at 26, 31, 36 and 41 m. Neighbours
    // 5 m apart are already nearer than the 7 m they would keep, but still longer apart than one
    // 4.5 m body.
    for (int i = 0; i < 8; ++i) {
        const std::string at = i < 4 ? "[" + std::to_string(i * 5) + ", 0, 0]"
                                     : "[" + std::to_string(20 - (i - 4) * 5) + ", 0, 6]";
        objects.push_back(
            Car("Car" + std::to_string(i), at,
                R"("lane": "Loop", "speed": 10, "acceleration": 20, "probeDistance": 0)"));
    }
    w.Load(Scene(objects));
    std::vector<TrafficCar*> cars;
    for (int i = 0; i < 8; ++i)
        cars.push_back(&w.Get<TrafficCar>("Car" + std::to_string(i)));
    float closest = 1e9f;
    for (int step = 0; step < 300; ++step) {
        w.Step();
        std::vector<float> along;
        for (TrafficCar* car : cars)
            along.push_back(car->distanceAlong());
        // Cars pass the lane's start at different times, after which their distances no longer
        // follow the order of the array. Sorting makes neighbours in the list neighbours on the
        // road.
        std::sort(along.begin(), along.end());
        for (std::size_t i = 0; i < along.size(); ++i) {
            // The last car's neighbour is the first one, a lap further on: with cars at 41 and 0 m
            // the spacing is 0 + 52 - 41 = 11 m.
            const float next = i + 1 < along.size() ? along[i + 1] : along[0] + 52;
            closest = std::min(closest, next - along[i]);
        }
    }
    // Distances are between centres, so 4.5 m is the point where two bodies would touch on a
    // straight.
    EXPECT_GT(closest, 4.5f);  // never into each other (they joined closer than their gap)
    for (TrafficCar* car : cars)
        EXPECT_TRUE(car->onLane());
}

struct ObstacleCase {
    const char* name;
    int robotLayer;
    // False for a robot on layer 12, whose bit is not in the cars' mask.
    bool stops;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const ObstacleCase& c, std::ostream* os) {
    *os << c.name;
}

class TrafficObstacle : public testing::TestWithParam<ObstacleCase> {};

TEST_P(TrafficObstacle, ACarBrakesForWhatItsProbeMeetsAndGoesOnWhenItIsGone) {
    const ObstacleCase& c = GetParam();
    PackagesWorld w;
    // The robot's near face is at 29 m along the first leg.
    w.Load(Scene({Ring(), Robot("[30, 0.75, 0]", c.robotLayer),
                  Car("Car", "[5, 0, 0]",
                      R"("lane": "Ring", "speed": 10, "acceleration": 20, "gap": 2.5)")}));
    auto& car = w.Get<TrafficCar>("Car");
    w.Run(6);
    // Unhindered, 6 s bring the car to about 5 + 60 - 2.5 = 62.5 m. Being past 40 m shows that it
    // drove through the robot's place at 30 m without stopping.
    if (!c.stops) {
        EXPECT_GT(car.distanceAlong(), 40);
        return;
    }
    // Its front 2.5 m short of the robot: 29 - 2.5 - 2.25.
    EXPECT_NEAR(car.distanceAlong(), 24.25f, 0.1f);
    EXPECT_EQ(car.currentSpeed(), 0);
    EXPECT_TRUE(car.onLane());
    w.Find("Robot").SetActive(false);
    // Two seconds from a standstill are worth about 17.5 m, from 24.25 to nearly 42 m, so both
    // bounds below need the car to start again promptly.
    w.Run(2);
    EXPECT_GT(car.distanceAlong(), 35);
    EXPECT_GT(car.currentSpeed(), 9);
}

INSTANTIATE_TEST_SUITE_P(Traffic, TrafficObstacle,
                         testing::Values(ObstacleCase{"OnTheMask", kRobotLayer, true},
                                         ObstacleCase{"OffTheMask", 12, false}),
                         [](const testing::TestParamInfo<ObstacleCase>& info) {
                             return std::string(info.param.name);
                         });

// A clear probe stands for a few steps; whichever of them an obstacle turns up in, in reach
// but short of the car's stopping distance, the car still stops at its gap.
class TrafficSuddenObstacle : public testing::TestWithParam<int> {};

TEST_P(TrafficSuddenObstacle, IsBrakedForAtTheGapWhicheverStepItAppearsIn) {
    PackagesWorld w;
    w.Load(Scene({Ring(R"("speedLimit": 20)"), Robot("[30, 0.75, 0]"),
                  Car("Car", "[2, 0, 0]",
                      R"("lane": "Ring", "speed": 10, "acceleration": 20, "gap": 2.5)")}));
    auto& car = w.Get<TrafficCar>("Car");
    GameObject& robot = w.Find("Robot");
    robot.SetActive(false);
    w.Step(30 + GetParam());
    ASSERT_NEAR(car.currentSpeed(), 10, 1e-3f);
    // 6 m ahead of its front: 3.5 m of room, where braking from 10 m/s takes 6.25 m.
    const float face = car.distanceAlong() + 2.25f + 6;
    robot.transform().SetPosition({face + 1, 0.75f, 0});
    robot.SetActive(true);
    w.Run(2);
    EXPECT_NEAR(car.distanceAlong(), face - 2.5f - 2.25f, 0.1f);
    EXPECT_EQ(car.currentSpeed(), 0);
}

INSTANTIATE_TEST_SUITE_P(Traffic, TrafficSuddenObstacle, testing::Range(0, 4));

TEST(Traffic, ACarStoppedAcrossACrossingStopsTheCarsOfTheOtherLane) {
    PackagesWorld w;
    w.Load(
        Scene({R"({"name": "North", "components": [{"type": "TrafficLane", "fields": {"loop": false,
                      "points": [[20, 0, -30], [20, 0, 30]]}}]})",
               R"({"name": "East", "components": [{"type": "TrafficLane", "fields": {"loop": false,
                      "points": [[0, 0, 0], [60, 0, 0]]}}]})",
               Car("Across", "[20, 0, 0]", R"("lane": "North", "speed": 0)"),
               Car("Comer", "[2, 0, 0]", R"("lane": "East", "speed": 10, "acceleration": 20)")}));
    auto& comer = w.Get<TrafficCar>("Comer");
    w.Run(4);
    // The stopped car's side is at x 19: the comer's front waits 2.5 m short of it.
    EXPECT_NEAR(w.Position("Comer").x, 19 - 2.5f - 2.25f, 0.1f);
    EXPECT_EQ(comer.currentSpeed(), 0);
    w.Find("Across").SetActive(false);
    w.Run(2);
    EXPECT_GT(w.Position("Comer").x, 25);
}

// Two lanes over one road the same way: the car behind is held by its probe, not by the lane's
// order, and follows the slow car at its speed, never nearer than its gap.
TEST(Traffic, ACarFollowsACarOfAnotherLaneGoingItsWayAtItsSpeedAndGap) {
    PackagesWorld w;
    w.Load(
        Scene({R"({"name": "Near", "components": [{"type": "TrafficLane", "fields": {"loop": false,
                      "speedLimit": 20, "points": [[0, 0, 0], [400, 0, 0]]}}]})",
               R"({"name": "Far", "components": [{"type": "TrafficLane", "fields": {"loop": false,
                      "speedLimit": 20, "points": [[0, 0, 0], [400, 0, 0]]}}]})",
               Car("Slow", "[30, 0, 0]", R"("lane": "Far", "speed": 4, "acceleration": 20)"),
               Car("Fast", "[5, 0, 0]",
                   R"("lane": "Near", "speed": 12, "acceleration": 20, "gap": 2.5)")}));
    auto& fast = w.Get<TrafficCar>("Fast");
    float closest = 1e9f;
    float slowest = 1e9f;
    float fastest = 0;
    for (int step = 0; step < 1000; ++step) {
        w.Step();
        closest = std::min(closest, w.Position("Slow").x - w.Position("Fast").x - 4.5f);
        if (step >= 800) {
            slowest = std::min(slowest, fast.currentSpeed());
            fastest = std::max(fastest, fast.currentSpeed());
        }
    }
    EXPECT_GE(closest, 2.4f);
    EXPECT_NEAR(slowest, 4, 0.05f);
    EXPECT_NEAR(fastest, 4, 0.05f);
    EXPECT_TRUE(fast.onLane());
    // Gone while followed: the car behind looks again and drives on.
    GameObject& slow = w.Find("Slow");
    slow.world().Destroy(slow);
    w.Run(2);
    EXPECT_GT(fast.currentSpeed(), 11);
}

TEST(Traffic, TwoCarsThatBlockEachOtherLetTheOneThatJoinedFirstGo) {
    PackagesWorld w;
    // Two lanes over one strip of road in opposite directions; the cars face each other 5.5 m
    // apart, well within their probes.
    w.Load(
        Scene({R"({"name": "East", "components": [{"type": "TrafficLane", "fields": {"loop": false,
                      "points": [[0, 0, 0], [60, 0, 0]]}}]})",
               R"({"name": "West", "components": [{"type": "TrafficLane", "fields": {"loop": false,
                      "points": [[60, 0, 0], [0, 0, 0]]}}]})",
               Car("First", "[10, 0, 0]", R"("lane": "East", "speed": 5, "acceleration": 20)"),
               Car("Second", "[20, 0, 0]", R"("lane": "West", "speed": 5, "acceleration": 20)")}));
    auto& first = w.Get<TrafficCar>("First");
    auto& second = w.Get<TrafficCar>("Second");
    // First drives on at its speed; Second creeps up to its gap and waits for it.
    float firstSlowest = 1e9f;
    int secondWaited = 0;
    for (int step = 0; step < 50; ++step) {
        w.Step();
        // Reaching 5 m/s takes 0.25 s, or 13 steps; the slower readings of the ramp are left out
        // so that the minimum shows braking and nothing else.
        if (step >= 15) firstSlowest = std::min(firstSlowest, first.currentSpeed());
        if (second.currentSpeed() == 0) ++secondWaited;
    }
    EXPECT_GT(firstSlowest, 4.9f);
    EXPECT_GE(secondWaited, 10);
    const float waitedAt = w.Position("Second").x;
    // In three more seconds First gets to about 29 m, beyond the spot where Second waited. Second
    // must then be moving again, towards smaller x, as its lane runs from 60 to 0.
    w.Run(3);
    EXPECT_GT(w.Position("First").x, 25);
    EXPECT_GT(second.currentSpeed(), 4);
    EXPECT_LT(w.Position("Second").x, waitedAt - 1);
}

TEST(Traffic, ACarWhoseBodyTurnsDynamicLeavesItsLaneForGood) {
    PackagesWorld w;
    w.Load(Scene(
        {Ring(), Car("Car", "[5, 0, 0]", R"("lane": "Ring", "speed": 10, "acceleration": 20)"),
         Car("Behind", "[-0.5, 0, 20]", R"("lane": "Ring", "speed": 10, "acceleration": 20)")}));
    auto& car = w.Get<TrafficCar>("Car");
    w.Run(1);
    ASSERT_TRUE(car.onLane());
    auto& body = w.Get<Rigidbody>("Car");
    // The body has to be dynamic before the push, because a velocity change does not move a
    // kinematic body. The push points to -Z, away from the ring, whose first leg runs along z = 0.
    body.SetIsKinematic(false);  // as a kick does
    body.AddForce({0, 0, -8}, ForceMode::VelocityChange);
    w.Step();
    EXPECT_FALSE(car.onLane());
    EXPECT_TRUE(car.leftLane());
    // The one car left is Behind, which joined on the last leg at about 140 m. Leaving takes the
    // kicked car out of the lane's count and does not disturb the others.
    EXPECT_EQ(w.Get<TrafficLane>("Ring").carCount(), 1);
    const Vec3 kicked = w.Position("Car");
    w.Run(1);
    // It flies where the kick sent it, off the lane's line, and the system leaves it alone.
    EXPECT_LT(w.Position("Car").z, kicked.z - 7);
    EXPECT_FALSE(body.isKinematic());
    // Switching the component off and on is a way back for a car that merely paused, but not for
    // one that left its lane with a dynamic body.
    car.SetEnabled(false);
    car.SetEnabled(true);
    w.Step();
    EXPECT_FALSE(car.onLane());
}

TEST(Traffic, ACarSwitchedOffLeavesItsLaneAndRejoinsWhereItStandsWhenSwitchedOn) {
    PackagesWorld w;
    w.Load(Scene(
        {Ring(), Car("Car", "[5, 0, 0]", R"("lane": "Ring", "speed": 10, "acceleration": 20)")}));
    auto& car = w.Get<TrafficCar>("Car");
    w.Run(1);
    w.Find("Car").SetActive(false);
    // Checked before any step: switching the object off takes effect on the lane at once.
    EXPECT_FALSE(car.onLane());
    EXPECT_EQ(w.Get<TrafficLane>("Ring").carCount(), 0);
    w.Find("Car").transform().SetPosition({40, 0, 20});
    w.Run(1);
    w.Find("Car").SetActive(true);
    w.Step();
    EXPECT_TRUE(car.onLane());
    // The joining point comes from where the car stands now: 40 m for the first leg plus 20 m up
    // the second. Its old distance, about 12.5 m, is not taken up again.
    EXPECT_NEAR(car.distanceAlong(), 60, 0.5f);
}

TEST(Traffic, SwappingInTheReplacementBodyPutsAFreeBodyWhereTheCarWasAndSwitchesTheCarOff) {
    PackagesWorld w;
    w.AddTemplate("Wreckable", R"({"name": "Wreckable", "components": [
        {"type": "Rigidbody", "fields": {"useGravity": false, "mass": 1200}},
        {"type": "BoxCollider", "fields": {"size": [2, 1.5, 4.5]}}]})");
    w.Load(Scene({Ring(), Car("Car", "[5, 0, 0]",
                              R"("lane": "Ring", "speed": 10, "acceleration": 20,
                                 "ReplacementBody": {"template": "Wreckable"})")}));
    auto& car = w.Get<TrafficCar>("Car");
    // After 2 s the car is at about 22.5 m, still on the first leg and at full speed, so the
    // velocity handed to the copy must be 10 m/s along +X.
    w.Run(2);
    const Vec3 at = w.Position("Car");
    GameObject& copy = car.SwapInReplacement();
    EXPECT_EQ(copy.name(), "Wreckable");
    EXPECT_TRUE(copy.activeInHierarchy());
    ExpectNear(copy.transform().position(), at, 1e-4f);
    ExpectNear(copy.GetComponent<Rigidbody>()->velocity(), Vec3(10, 0, 0), 1e-3f);
    EXPECT_FALSE(w.Find("Car").activeSelf());
    EXPECT_FALSE(car.onLane());
}

TEST(Traffic, ACarWithoutAReplacementBodyStopsTheSwapWithAMissingReference) {
    PackagesWorld w;
    w.Load(Scene({Ring(), Car("Car", "[5, 0, 0]", R"("lane": "Ring")")}));
    w.Step();
    EXPECT_THROW(w.Get<TrafficCar>("Car").SwapInReplacement(), MissingReference);
    // The exception leaves the car switched on, so a failed swap does not make it vanish without a
    // wreck in its place.
    EXPECT_TRUE(w.Find("Car").activeSelf());
}

}  // namespace

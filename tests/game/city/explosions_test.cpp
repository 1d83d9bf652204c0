/*
 * Loads small JSON scenes into a CityWorld and checks what a delayed blast does to nearby bodies,
 * and how a struck barrel bursts. Explosion() and Ball() build the scene text, and the table of
 * BlastCase rows drives one shared test body through them. The single tests after it cover facing,
 * empty range and bad radii. Time moves only through the world's own calls, so each check depends
 * on how many steps ran before it. The text edits in the radius tests also rely on the exact
 * spelling that Explosion() produces.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CityWorld.h"
#include "engine/data/LoadContext.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/Manager.h"

using namespace engine;
using city_testing::CityWorld;
using city_testing::Striker;
using city_testing::V;
using game::Globalscript;
using game::Manager;

namespace {

// Blast centre at the origin: the explosion stands 2 below it, raised by its centre offset.
std::string Explosion(const std::string& type, const std::string& direction,
                      const std::string& mask = "-1") {
    // The mask and direction are pasted in as text, the mask unquoted so that it stays a JSON
    // number. Two tests below search for the Radius entry exactly as it is spelled here, so
    // changing its spacing or value breaks them.
    return R"({"name": "Blast", "position": [0, -2, 0],
               "components": [{"type": ")" +
           type + R"(", "fields": {"CenterOffset": [0, 2, 0], "ExplosionDelay": 0.1, "Radius": 10,
                                   "DetectLayer": )" +
           mask + R"(, "pushForce": 1000, "forceDirection": ")" + direction + "\"}}]}";
}

// A floating ball of mass 1 facing +X: its own forward turned into its own axes points along -Z.
std::string Ball(const std::string& name, const Vec3& at, int layer = 0) {
    // Gravity is off so that the only velocity a ball gains comes from the blast and can be
    // compared with a plain product.
    return R"({"name": ")" + name + R"(", "layer": )" + std::to_string(layer) +
           R"(, "position": )" + V(at) + R"(, "rotation": [0, 90, 0],
               "components": [{"type": "Rigidbody", "fields": {"useGravity": false}},
                              {"type": "SphereCollider", "fields": {"radius": 0.5}}]})";
}

// One row of the blast table: the explosion to build, the ball to place and the state expected
// after eight fixed steps.
struct BlastCase {
    const char* name;
    const char* type;
    const char* direction;
    Vec3 at;
    int layer;
    // A bit per layer, written as JSON text: "-1" has every bit set, "8" is 1 << 3 and so takes
    // layer 3, and "1" takes layer 0 only.
    const char* mask;  // DetectLayer
    Vec3 push;         // velocity after the one fixed step the force acts in
    // False demands a spin of exactly zero, not merely a small one.
    bool spun;
    // Whether the Blast object is gone by the end; the rows expect this of MyExplosion and not of
    // Explosion1.
    bool removed;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const BlastCase& c, std::ostream* os) {
    *os << c.name;
}

// Holds no state of its own, since each case builds a fresh CityWorld.
class Blasts : public testing::TestWithParam<BlastCase> {};

TEST_P(Blasts, PushFallsOffLinearlyWithDistanceAndEveryBodyIsSpunInItsOwnAxes) {
    const BlastCase& c = GetParam();
    CityWorld w;
    w.Load(CityWorld::Scene(Explosion(c.type, c.direction, c.mask) + ",\n" +
                            Ball("Ball", c.at, c.layer)));
    Rigidbody& ball = w.Get<Rigidbody>("Ball");
    // The delay is 0.1 s, or five steps of 0.02 s, so after four steps the ball must still be
    // exactly at rest.
    w.Step(4);  // 0.08 s: not yet
    EXPECT_EQ(ball.velocity(), Vec3(0));
    // Eight steps make 0.16 s, past the delay. Without gravity the speed gained in the one pushed
    // step is still there to measure.
    w.Step(4);
    EXPECT_NEAR(glm::distance(ball.velocity(), c.push), 0, 0.05f) << V(ball.velocity());
    const Vec3 spin = ball.angularVelocity();
    if (c.spun) {
        EXPECT_GT(glm::length(spin), 10);
        // A yaw of 90 takes +Z to +X, and applied once more takes +X to -Z. A spin along +X would
        // therefore mean the torque was given in world axes instead of the ball's own.
        EXPECT_NEAR(glm::dot(glm::normalize(spin), Vec3(0, 0, -1)), 1, 1e-3f) << V(spin);
    } else {
        EXPECT_EQ(spin, Vec3(0));
    }
    EXPECT_EQ(w.world->Find("Blast") == nullptr, c.removed);
    EXPECT_EQ(w.Warnings(), 0u);
}

// Forward_Up adds half the push upwards, hence 10 and 5. At (0, 3, 4) the full distance of 5 sets
// the strength, but the push stays level. At 10.25 the ball's 0.5 radius still reaches into the
// range, and 1000 x (10 - 10.25) / 10 x 0.02 gives -0.5, a pull.
INSTANTIATE_TEST_SUITE_P(
    Explosions, Blasts,
    testing::Values(
        // 1000 x (10 - 5) / 10 = 500 for one step of 0.02 s on 1 kg.
        BlastCase{
            "ForwardAt5", "MyExplosion", "Forward", {5, 0, 0}, 0, "-1", {10, 0, 0}, true, true},
        BlastCase{"ForwardUpAt5",
                  "MyExplosion",
                  "Forward_Up",
                  {5, 0, 0},
                  0,
                  "-1",
                  {10, 5, 0},
                  true,
                  true},
        BlastCase{"UpAt5", "MyExplosion", "Up", {5, 0, 0}, 0, "-1", {0, 10, 0}, true, true},
        BlastCase{"HorizontallyAwayFromAboveTheCentre",
                  "MyExplosion",
                  "Forward",
                  {0, 3, 4},
                  0,
                  "-1",
                  {0, 0, 10},
                  true,
                  true},
        BlastCase{"AtTheRimOnlySpun",
                  "MyExplosion",
                  "Forward",
                  {10, 0, 0},
                  0,
                  "-1",
                  {0, 0, 0},
                  true,
                  true},
        BlastCase{"BeyondTheRimPulledIn",
                  "MyExplosion",
                  "Forward",
                  {10.25f, 0, 0},
                  0,
                  "-1",
                  {-0.5f, 0, 0},
                  true,
                  true},
        BlastCase{"LayerNotDetected",
                  "MyExplosion",
                  "Forward",
                  {5, 0, 0},
                  3,
                  "1",
                  {0, 0, 0},
                  false,
                  true},
        BlastCase{"Explosion1ForwardStays",
                  "Explosion1",
                  "Forward",
                  {5, 0, 0},
                  0,
                  "-1",
                  {10, 0, 0},
                  true,
                  false},
        BlastCase{"Explosion1ForwardUp",
                  "Explosion1",
                  "Forward_Up",
                  {5, 0, 0},
                  3,
                  "8",
                  {10, 5, 0},
                  true,
                  false},
        BlastCase{"Explosion1UpOnlyTurns",
                  "Explosion1",
                  "Up",
                  {5, 0, 0},
                  0,
                  "-1",
                  {0, 0, 0},
                  false,
                  false}),
    [](const testing::TestParamInfo<BlastCase>& info) { return std::string(info.param.name); });

// Explosion1 is used because it stays in the scene, so its facing can still be read after the
// blast.
TEST(Explosions, TheBlastIsLeftFacingTheLastBodyAndSkipsStaticColliders) {
    CityWorld w;
    w.Load(CityWorld::Scene(Explosion("Explosion1", "Forward_Up") + ",\n" +
                            Ball("Near", {-3, 0, 0}) + ",\n" + Ball("Far", {0, 0, -6}) + ",\n" +
                            R"({"name": "Kerb", "position": [4, 0, 0],
                                "components": [{"type": "BoxCollider"}]})"));
    w.Step(8);
    // Far lies towards -Z and is the last body in the scene. Kerb comes later still but has no
    // Rigidbody; had it counted, the blast would face +X.
    EXPECT_NEAR(glm::dot(w.Find("Blast").transform().forward(), Vec3(0, 0, -1)), 1, 1e-4f);
    // At distance 3 the push is 1000 x 7 / 10 x 0.02 = 14, with half of it upwards; at distance 6
    // it is 8 and 4.
    EXPECT_NEAR(glm::distance(w.Get<Rigidbody>("Near").velocity(), Vec3(-14, 7, 0)), 0, 0.05f);
    EXPECT_NEAR(glm::distance(w.Get<Rigidbody>("Far").velocity(), Vec3(0, 4, -8)), 0, 0.05f);
}

TEST(Explosions, AnExplosionWithNothingInRangeStillRemovesItself) {
    CityWorld w;
    w.Load(CityWorld::Scene(Explosion("MyExplosion", "Forward")));
    w.Step(4);
    EXPECT_NE(w.world->Find("Blast"), nullptr);
    // Six steps make 0.12 s, just past the delay of 0.1 s, so removal must not wait for a body to
    // be hit.
    w.Step(2);
    EXPECT_EQ(w.world->Find("Blast"), nullptr);
}

TEST(Explosions, ARadiusOfZeroOrLessIsRefusedAtLoadWithFileAndObject) {
    for (const char* radius : {"0", "-2.5"}) {
        CityWorld w;
        std::string scene = CityWorld::Scene(Explosion("Explosion1", "Forward"));
        // The 12 characters replaced are the key, colon, space and number. If the text were not
        // found, replace would throw std::out_of_range outside the try block and fail the test.
        scene.replace(scene.find("\"Radius\": 10"), 12, std::string("\"Radius\": ") + radius);
        try {
            w.Load(scene);
            // Reached only when loading does not throw. The failure is not fatal, so the other
            // radius is still tried.
            ADD_FAILURE() << "Radius " << radius << " was taken";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.objectPath, "Blast") << e.what();
            EXPECT_NE(std::string(e.what()).find("city"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Radius must be above 0"), std::string::npos)
                << e.what();
        }
    }
}

// A radius never written keeps its 0: that blast pushes nothing and says so once.
TEST(Explosions, ARadiusLeftUnsetPushesNothingWithOneLine) {
    CityWorld w;
    std::string scene =
        CityWorld::Scene(Explosion("MyExplosion", "Forward") + ",\n" + Ball("Ball", {1, 0, 0}));
    // Takes out 13 characters, one more than the entry itself, because the trailing comma must go
    // too for the JSON to stay valid.
    scene.erase(scene.find("\"Radius\": 10,"), 13);
    w.Load(scene);
    w.Step(8);
    // The ball is only 1 away from the centre, so its rest comes from the missing radius and not
    // from distance.
    EXPECT_EQ(w.Get<Rigidbody>("Ball").velocity(), Vec3(0));
    EXPECT_EQ(w.WarningsAbout("Blast/MyExplosion: Radius 0"), 1u);
    EXPECT_EQ(w.world->Find("Blast"), nullptr);
}

TEST(Explosions, ATouchedBarrelBurstsIntoACylinderWhoseFireBurnsOutAfter8Seconds) {
    CityWorld w;
    // A kinematic body keeps the cylinder where it appears, so its position can be compared
    // exactly.
    w.AddTemplate("Cylinder", R"({"name": "Cylinder",
        "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}},
                       {"type": "BoxCollider"}]})");
    w.AddTemplate("Fire", R"({"name": "Fire"})");
    w.Play(1, 4);
    w.Load(CityWorld::Scene(R"({"name": "Barrel", "position": [0, 1, 0], "rotation": [0, 90, 0],
        "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}},
                       {"type": "BoxCollider"},
                       {"type": "Barrel", "fields": {"score": 4, "GasCyclinder": {"template": "Cylinder"},
                                                     "fire": {"template": "Fire"}}}]},)" +
                            Striker()));
    w.Step();
    w.Strike("Robot", "Barrel");
    // The barrel is switched off rather than destroyed, which is why it can still be found by
    // name.
    EXPECT_FALSE(w.Find("Barrel").activeSelf());
    // Fatal on failure, because the next line takes a reference to the cylinder; the child count
    // below is guarded likewise before GetChild(0).
    ASSERT_EQ(w.CountNamed("Cylinder"), 1);
    Transform& cylinder = w.Find("Cylinder").transform();
    EXPECT_EQ(cylinder.position(), Vec3(0, 1, 0));
    EXPECT_NEAR(cylinder.eulerAngles().y, 90, 1e-3f);
    ASSERT_EQ(cylinder.childCount(), 1);
    EXPECT_EQ(cylinder.GetChild(0).gameObject().name(), "Fire");
    EXPECT_NEAR(glm::distance(cylinder.GetChild(0).position(), Vec3(0, 1, 0)), 0, 1e-4f);
    EXPECT_NEAR(Globalscript::Score, 4, 1e-6f);
    EXPECT_EQ(w.TimesPlayed("gas_cylinder"), 1);
    EXPECT_EQ(Manager::instance->completetete, 1);

    w.Strike("Robot", "Cylinder");  // the cylinder where the barrel stood takes it
    // The score stays at 4: a hit on the cylinder earns nothing more, and the hidden barrel is not
    // struck again.
    EXPECT_NEAR(Globalscript::Score, 4, 1e-6f);
    // These runs start after the second strike, not at the burst. A fire of 8 s that is alive
    // after 7.2 s and gone after 7.6 s needs 0.4 to 0.8 s to have passed since the burst, so
    // changing how long a strike takes shifts this window.
    w.Run(7.2);
    EXPECT_EQ(cylinder.childCount(), 1);
    w.Run(0.4);
    EXPECT_EQ(cylinder.childCount(), 0);
    // Only the fire is removed; the cylinder itself stays.
    EXPECT_EQ(w.CountNamed("Cylinder"), 1);
    EXPECT_EQ(w.Warnings(), 0u);
}

}  // namespace

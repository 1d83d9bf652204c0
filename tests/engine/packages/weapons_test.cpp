// The weapon launcher and its projectiles, over real contacts.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "PackagesWorld.h"
#include "engine/packages/Projectile.h"
#include "engine/packages/WeaponLauncher.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;
using packages_test::DamageTaker;
using packages_test::PackagesWorld;

namespace {

// Time one frame advances. The rate test turns seconds into frames with a literal 60, so the two
// must change together.
constexpr float kFrame = 1.0f / 60.0f;

// A floating ball shell; `fields` are the Projectile's.
std::string ShellTemplate(const std::string& fields) {
    // `fields` is pasted inside the braces of the Projectile's fields, so it must be bare JSON
    // members separated by commas, such as "damage": 25, "lifetime": 3. Gravity is off so that
    // shots fly straight and their velocity can be compared with the muzzle's direction.
    return R"({"name": "Shell", "components": [
        {"type": "Rigidbody", "fields": {"useGravity": false, "mass": 1}},
        {"type": "SphereCollider", "fields": {"radius": 0.2}},
        {"type": "Projectile", "fields": {)" +
           fields + "}}]}";
}

// The launcher's fields naming who hears of each shot: the stand-in controller below.
const char* const kTellsControls =
    R"("shotListenerTag": "controls", "shotCall": "onfirewithweaponsystem")";

// `fields` must hold at least one member, because a comma is always written before it. An empty
// `listener` leaves out its comma too, which gives a launcher that names nobody to tell.
std::string Launcher(const std::string& fields, const std::string& position = "[0, 1, 0]",
                     const std::string& listener = kTellsControls) {
    return R"({"name": "Gun", "position": )" + position +
           R"(, "components": [{"type": "WeaponLauncher", "fields": {"projectile": {"template": "Shell"}, )" +
           fields + (listener.empty() ? "" : ", " + listener) + "}}]}";
}

// The tag is what kTellsControls names, while the object's name is what the recorded calls start
// with, as in "Controls.onfirewithweaponsystem".
std::string Controls() {
    return R"({"name": "Controls", "tag": "controls", "components": [{"type": "Bystander"}, {"type": "FireListener"}]})";
}

std::string Scene(const std::vector<std::string>& objects) {
    std::string all;
    // The separator is written only once something has been added, so objects A and B give [A, B]
    // with no stray comma.
    for (const std::string& o : objects)
        all += (all.empty() ? "" : ", ") + o;
    return R"({"objects": [)" + all + "]}";
}

// A target box at `position` with hit points on its object.
std::string Target(const std::string& name, const std::string& position,
                   const std::string& size = "[1, 1, 1]", bool kinematic = true) {
    // Kinematic by default, so a hit leaves the target where it stands. Pass false for a target
    // that a blast has to push.
    return R"({"name": ")" + name + R"(", "position": )" + position +
           R"(, "components": [{"type": "Rigidbody", "fields": {"useGravity": false, "isKinematic": )" +
           (kinematic ? "true" : "false") + R"(}}, {"type": "BoxCollider", "fields": {"size": )" +
           size + R"(}}, {"type": "DamageTaker"}]})";
}

struct RateCase {
    const char* name;
    // Pasted into the launcher's fields by Launcher(), so it may not be empty.
    std::string fields;
    float seconds;  // holding the trigger, a Shoot() every frame of 1/60 s
    int shots;      // callbacks on the controls object, and shells spawned
    // Cases that set no ammunition expect -1: the launcher's default, which firing leaves
    // unchanged.
    int ammunitionLeft;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.name;
}

class LauncherRate : public testing::TestWithParam<RateCase> {};

TEST_P(LauncherRate, ShootEveryFrameFiresAtTheRateTheAmmunitionAndTheMagazineAllow) {
    const RateCase& c = GetParam();
    PackagesWorld w;
    w.AddTemplate("Shell", ShellTemplate(R"("lifetime": 0)"));
    w.Load(Scene({Launcher(c.fields), Controls()}));
    auto& gun = w.Get<WeaponLauncher>("Gun");
    // Adding a half before the cast rounds to the nearest frame instead of cutting down: 2 s gives
    // 120.5, hence 120 frames.
    const int frames = static_cast<int>(c.seconds * 60 + 0.5f);
    for (int i = 0; i < frames; ++i) {
        // Shooting comes before the step, so the first shot falls at time 0. At 5 per second the
        // shots then come at frames 0, 12, 24, 36 and 48: five in one second.
        gun.Shoot();
        w.Step(1, kFrame);
    }
    EXPECT_EQ(w.Calls("Controls.onfirewithweaponsystem").size(), static_cast<std::size_t>(c.shots));
    // Counting live shells works as a count of shots because shells with lifetime 0 are still
    // there at the end of the longest case, 3 s.
    EXPECT_EQ(w.Named("Shell").size(), static_cast<std::size_t>(c.shots));
    EXPECT_EQ(gun.ammunition, c.ammunitionLeft);
}

// At 7 per second a shot is due every 8.57 frames. Waiting a full 9 frames each time would give
// 180 / 9 = 20 shots in 3 s, so 21 shows that the remainder is carried over. With 6 rounds and a
// magazine of 4, four leave by 0.3 s and two more after the reload, at 1.3 and 1.4 s; ammunition
// counts every round fired, not magazines.
INSTANTIATE_TEST_SUITE_P(
    Weapons, LauncherRate,
    testing::Values(
        RateCase{"FivePerSecond", R"("fireRate": 5)", 1, 5, -1},
        // 7 per second does not divide 60 frames: the cadence still averages 7, not 60/9.
        RateCase{"SevenPerSecondKeepsItsCadence", R"("fireRate": 7)", 3, 21, -1},
        RateCase{"ThreeRoundsThenEmpty", R"("fireRate": 10, "ammunition": 3)", 2, 3, 0},
        // 4 rounds at 0, .1, .2, .3 s; 1 s reload; 4 more from 1.3 s; reloading again at 2 s.
        RateCase{"MagazineOfFourWithReload",
                 R"("fireRate": 10, "magazineSize": 4, "reloadTime": 1)", 2, 8, -1},
        // The last reload is not started when the ammunition ran out with the magazine.
        RateCase{"MagazineAndAmmunition",
                 R"("fireRate": 10, "magazineSize": 4, "reloadTime": 1, "ammunition": 6)", 3, 6, 0},
        RateCase{"NoRateNoShots", R"("fireRate": 0)", 1, 0, -1}),
    [](const testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

TEST(Weapons, ShotsLeaveFromTheLauncherAlongItsForwardAtMuzzleSpeedAndStandStillWhilePaused) {
    PackagesWorld w;
    w.AddTemplate("Shell", ShellTemplate(R"("lifetime": 0)"));
    // A turn of 90 degrees about Y takes forward from +Z to +X, which is why the velocity expected
    // below is (30, 0, 0).
    w.Load(Scene({R"({"name": "Gun", "position": [1, 2, 3], "rotation": [0, 90, 0],
        "components": [{"type": "WeaponLauncher", "fields": {"projectile": {"template": "Shell"},
                        "fireRate": 100, "muzzleSpeed": 30}}]})"}));
    auto& gun = w.Get<WeaponLauncher>("Gun");
    gun.Shoot();
    // Asserted, not just expected, because front() on an empty list is undefined. No step has run
    // yet, so the shell must get its place and speed within Shoot() itself.
    ASSERT_EQ(w.Named("Shell").size(), 1u);
    GameObject& shell = *w.Named("Shell").front();
    EXPECT_NEAR(glm::distance(shell.transform().position(), Vec3(1, 2, 3)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(shell.GetComponent<Rigidbody>()->velocity(), Vec3(30, 0, 0)), 0,
                1e-3f);
    // At 100 shots per second the wait is 0.01 s, less than one frame, so with time running the
    // loop would go on firing. With the time scale at 0, no further shell may appear.
    w.t.world->time().timeScale = 0;
    for (int i = 0; i < 10; ++i) {
        gun.Shoot();
        w.Step(1, kFrame);
    }
    EXPECT_EQ(w.Named("Shell").size(), 1u);
}

TEST(Weapons, EachShotShowsTheMuzzleFlashAtTheMuzzleForItsTimeAndNoneWithoutOne) {
    PackagesWorld w;
    w.AddTemplate("Shell", ShellTemplate(R"("lifetime": 0)"));
    w.AddTemplate("Flash", R"({"name": "Flash"})");
    w.Load(
        Scene({R"({"name": "Gun", "position": [1, 2, 3], "rotation": [0, 90, 0],
        "components": [{"type": "WeaponLauncher", "fields": {"projectile": {"template": "Shell"},
                        "muzzleFlash": {"template": "Flash"}, "fireRate": 100}}]})",
               R"({"name": "Plain", "position": [9, 1, 0], "components": [{"type": "WeaponLauncher",
                    "fields": {"projectile": {"template": "Shell"}, "fireRate": 100}}]})"}));
    // The launcher without a flash shoots first, while no flash can exist yet; after the other
    // gun's shot an empty list would prove nothing about this one.
    w.Get<WeaponLauncher>("Plain").Shoot();
    EXPECT_TRUE(w.Named("Flash").empty());

    w.Get<WeaponLauncher>("Gun").Shoot();
    ASSERT_EQ(w.Named("Flash").size(), 1u);
    const GameObject& flash = *w.Named("Flash").front();
    EXPECT_TRUE(flash.activeInHierarchy());
    EXPECT_NEAR(glm::distance(flash.transform().position(), Vec3(1, 2, 3)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(flash.transform().forward(), Vec3(1, 0, 0)), 0, 1e-4f);
    // The cast drops any part of a frame, so the two extra frames make up for that and leave one
    // more for the flash to be removed.
    w.Step(static_cast<int>(WeaponLauncher::kMuzzleFlashSeconds / kFrame) + 2, kFrame);
    EXPECT_TRUE(w.Named("Flash").empty());
}

TEST(Weapons, SpreadScattersShotsWithinItsCone) {
    PackagesWorld w;
    w.AddTemplate("Shell", ShellTemplate(R"("lifetime": 0)"));
    // The gun is not rotated, so its forward is +Z and the z part of a velocity measures how far a
    // shot strays.
    w.Load(Scene({Launcher(R"("fireRate": 1000, "muzzleSpeed": 100, "spread": 10)")}));
    auto& gun = w.Get<WeaponLauncher>("Gun");
    for (int i = 0; i < 40; ++i) {
        gun.Shoot();
        w.Step();  // one physics step per shot, so no two shells meet at the muzzle
    }
    float widest = 0;
    for (GameObject* shell : w.Named("Shell")) {
        const Vec3 v = shell->GetComponent<Rigidbody>()->velocity();
        // Spread may turn a shot but not change its speed. The shells have no gravity, so even the
        // earliest one still has its muzzle velocity here.
        EXPECT_NEAR(glm::length(v), 100, 1e-2f);
        // The z part over the length is the cosine of the angle to forward: 98.48 / 100 gives
        // about 10 degrees. Rounding can lift the ratio just above 1, where acos returns NaN,
        // hence the min.
        widest = std::max(widest, glm::degrees(std::acos(std::min(1.0f, v.z / glm::length(v)))));
    }
    // The spread is measured from the axis to the cone's edge, so shots may stray 10 degrees to
    // either side. The extra 0.01 allows for float rounding.
    EXPECT_LE(widest, 10.01f);
    // This also fails if no shell was spawned, since `widest` would still be 0.
    EXPECT_GT(widest, 3.0f);  // scattered, not all along forward
}

// The launcher names the tag "controls", which no object here carries. The other object could
// answer the call but has a different tag, so it must hear nothing.
TEST(Weapons, AShotWithoutAControlsObjectStillFiresAndTheCallbackReachesOnlyItsOwners) {
    PackagesWorld w;
    w.AddTemplate("Shell", ShellTemplate(R"("lifetime": 0)"));
    w.Load(Scene(
        {Launcher(R"("fireRate": 10)"),
         R"({"name": "Other", "tag": "Untagged", "components": [{"type": "FireListener"}]})"}));
    w.Get<WeaponLauncher>("Gun").Shoot();
    EXPECT_EQ(w.Named("Shell").size(), 1u);
    EXPECT_TRUE(w.Calls("Other.").empty());
}

// The launcher knows no listener of its own: each shot calls only the operation that its scene
// names, on the object with the tag that its scene names.
TEST(Weapons, EachShotCallsOnlyTheOperationAndTaggedObjectThatTheSceneNames) {
    // Expected counts differ only where both the tag and the operation match a listener. The last
    // three rows expect silence, not an error.
    const struct {
        const char* what;
        const char* listener;
        std::size_t controls, other;  // calls heard there
    } cases[] = {
        {"the controls", kTellsControls, 1, 0},
        {"another tag", R"("shotListenerTag": "spare", "shotCall": "onfirewithweaponsystem")", 0,
         1},
        {"none named", "", 0, 0},
        {"a call the listener lacks", R"("shotListenerTag": "controls", "shotCall": "Wave")", 0, 0},
        {"a tag without a call", R"("shotListenerTag": "controls")", 0, 0},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since all rows fail on the same lines.
        SCOPED_TRACE(c.what);
        // A new world for each row, so calls and shells from one do not count in the next.
        PackagesWorld w;
        w.AddTemplate("Shell", ShellTemplate(R"("lifetime": 0)"));
        w.Load(Scene(
            {Launcher(R"("fireRate": 10)", "[0, 1, 0]", c.listener), Controls(),
             R"({"name": "Other", "tag": "spare", "components": [{"type": "FireListener"}]})"}));
        w.Get<WeaponLauncher>("Gun").Shoot();
        EXPECT_EQ(w.Named("Shell").size(), 1u) << "the shot is fired either way";
        EXPECT_EQ(w.Calls("Controls.").size(), c.controls);
        EXPECT_EQ(w.Calls("Other.").size(), c.other);
    }
}

TEST(Weapons, AProjectileTemplateWithoutABodyStopsTheShotWithAMissingReference) {
    PackagesWorld w;
    w.AddTemplate("Shell", R"({"name": "Shell", "components": [{"type": "Projectile"}]})");
    w.Load(Scene({Launcher(R"("fireRate": 10)"), Controls()}));
    // The throw has to leave nothing behind: no half-made shell in the world and no call to the
    // controls, so the listener may be told only after the body has been found.
    EXPECT_THROW(w.Get<WeaponLauncher>("Gun").Shoot(), MissingReference);
    EXPECT_TRUE(w.Named("Shell").empty());
    EXPECT_TRUE(w.Calls("Controls.").empty());
}

TEST(Weapons, AnUnspentProjectileLivesForItsLifetime) {
    PackagesWorld w;
    w.AddTemplate("Shell", ShellTemplate(R"("lifetime": 0.5)"));
    // Nothing stands in the shell's way, so only its lifetime can end it. The checks fall at 0.44
    // and 0.54 s, either side of 0.5 s with room for whole steps.
    w.Load(Scene({Launcher(R"("fireRate": 10, "muzzleSpeed": 5)")}));
    w.Get<WeaponLauncher>("Gun").Shoot();
    w.Run(0.44f);
    EXPECT_EQ(w.Named("Shell").size(), 1u);
    w.Run(0.1f);
    EXPECT_TRUE(w.Named("Shell").empty());
}

// Shots along +Z from (0, 1, 0.9): the shell starts across the front face of its own robot's box,
// which is no hit.
std::string Robot() {
    // The box reaches z = 1, and a shell of radius 0.2 starting at 0.9 spans 0.7 to 1.1. The robot
    // can take damage too, so a shell that hit its own shooter would show up in the recorded
    // calls.
    return R"({"name": "Robot", "position": [0, 1, 0], "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": true}},
        {"type": "BoxCollider", "fields": {"size": [2, 2, 2]}}, {"type": "DamageTaker"}],
        "children": [{"name": "Gun", "position": [0, 0, 0.9], "components": [{"type": "WeaponLauncher", "fields": {
            "projectile": {"template": "Shell"}, "fireRate": 10, "muzzleSpeed": 25}}]}]})";
}

TEST(Weapons, ADirectHitDamagesTheObjectHitOnceAndEndsTheProjectile) {
    PackagesWorld w;
    w.AddTemplate("Shell", ShellTemplate(R"("damage": 25, "lifetime": 3)"));
    // The struck collider sits on a child; the hit points are on the body's object.
    w.Load(Scene({Robot(),
                  R"({"name": "Car", "position": [0, 1, 8], "components": [
                      {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "DamageTaker"}],
                      "children": [{"name": "Body", "components": [{"type": "BoxCollider", "fields": {"size": [3, 2, 1]}}]}]})",
                  Target("Behind", "[0, 1, 12]", "[3, 2, 1]")}));
    // The launcher sits on the robot's child, not on the robot. The shell travels about 6.4 to the
    // car at 25 per second, so it arrives after roughly 0.26 s, and the full second would carry it
    // on to the box behind if it did not end.
    w.Find("Robot").GetComponentInChildren<WeaponLauncher>()->Shoot();
    w.Run(1);
    // The list is taken without a filter, so a second hit on the car, or one on the robot or the
    // box behind, would fail here as well.
    EXPECT_EQ(w.Calls(), (std::vector<std::string>{"Car.ApplyDamage(25)"}));
    EXPECT_TRUE(w.Named("Shell").empty());
}

TEST(Weapons, AHitOnAnObjectWithoutHitPointsDamagesNothingAndStillEndsTheProjectile) {
    PackagesWorld w;
    w.AddTemplate("Shell", ShellTemplate(R"("damage": 25, "lifetime": 3)"));
    // The wall has no DamageTaker and no body. The target behind it is within the second's flight,
    // so it would record damage if the shell passed through.
    w.Load(Scene({Robot(), R"({"name": "Wall", "position": [0, 1, 6], "components": [
                      {"type": "BoxCollider", "fields": {"size": [4, 4, 1]}}, {"type": "Bystander"}]})",
                  Target("Behind", "[0, 1, 10]")}));
    w.Find("Robot").GetComponentInChildren<WeaponLauncher>()->Shoot();
    w.Run(1);
    EXPECT_TRUE(w.Calls().empty());
    EXPECT_TRUE(w.Named("Shell").empty());
}

TEST(Weapons, AnExplosiveProjectileDamagesEachObjectInItsBlastOnceAndPushesBodiesAway) {
    PackagesWorld w;
    w.AddTemplate(
        "Shell",
        ShellTemplate(
            R"("damage": 40, "lifetime": 3, "explosive": true, "blastRadius": 4, "blastForce": 200)"));
    // The shell bursts near z = 9.5, with a radius of 4. The nearest corners of the crate and the
    // twin are about 1.8 and 2.2 away, inside it; Far is more than 6 away and the robot's face
    // more than 8, so neither may be damaged.
    w.Load(Scene({Robot(), Target("Hit", "[0, 1, 10]", "[2, 2, 1]"),
                  // Two colliders on one object within the blast: still one hit.
                  R"({"name": "Twin", "position": [2.5, 1, 11], "components": [
                      {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "DamageTaker"}],
                      "children": [{"name": "A", "components": [{"type": "BoxCollider"}]},
                                   {"name": "B", "position": [0, 0, 0.5], "components": [{"type": "BoxCollider"}]}]})",
                  Target("Crate", "[-2, 1, 11]", "[1, 1, 1]", false), Target("Far", "[7, 1, 10]"),
                  R"({"name": "FarBall", "position": [0, 1, 17], "components": [
                      {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "SphereCollider"}]})"}));
    w.Find("Robot").GetComponentInChildren<WeaponLauncher>()->Shoot();
    w.Run(1);
    std::vector<std::string> calls = w.Calls();
    // Sorted because the order in which a blast reaches its objects is not part of what is tested.
    std::sort(calls.begin(), calls.end());
    // Hit is both struck directly and inside the blast, yet is damaged once.
    EXPECT_EQ(calls, (std::vector<std::string>{"Crate.ApplyDamage(40)", "Hit.ApplyDamage(40)",
                                               "Twin.ApplyDamage(40)"}));
    // The crate is the one damageable target with a non-kinematic body, so its velocity can show
    // the push. It sits 2 to the left of the blast and 1.5 beyond it, hence negative x and
    // positive z.
    const Vec3 pushed = w.Find("Crate").GetComponent<Rigidbody>()->velocity();
    EXPECT_LT(pushed.x, -1.0f);  // away from the blast at about (0, 1, 9.5)
    EXPECT_GT(pushed.z, 0.0f);
    // An exact comparison is right here: the ball floats without gravity, so any push at all would
    // leave it moving.
    EXPECT_EQ(w.Find("FarBall").GetComponent<Rigidbody>()->velocity(), Vec3(0, 0, 0));
    EXPECT_TRUE(w.Named("Shell").empty());
}

}  // namespace

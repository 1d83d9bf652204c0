/*
 * Fires the player's weapons and counts live objects with the projectile's name to see how many
 * shots were made. Open prepares a world with four launchers, four weapon models and one live
 * form; the tests then switch, hold or launch through the weapon selector. The ball shooter and
 * the fire breather get small scenes of their own. Projectiles fly without gravity, and rates are
 * checked over one second with room for one extra shot at the edge.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlayerScene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/player/RO888RoboTransformControler.h"
#include "game/player/ShootingBullet.h"
#include "game/player/WeaponController.h"

using namespace engine;
using game::WeaponController;
using robot_testing::RobotWorld;

namespace {

// Four launchers of shells at 5 shots a second, the robot's four weapon models and the switch
// button.
void Open(RobotWorld& w, int selected) {
    // The selection is saved before the level loads, so components that read it during their start
    // find it.
    w.store->SetInt("SelectedHorse", selected);
    w.AddAnimator("Robot", robot_testing::kRobotAnimator);
    robot_testing::AddRocket(w);
    w.AddTemplate(
        "Shell",
        R"({"name": "Shell", "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}]})");
    std::string launchers;
    for (int i = 0; i < 4; ++i) {
        // The launchers wait at z -50, far from the nozzles, so a launcher that was moved can be
        // told from one that was not. The weapon models start hidden.
        launchers += std::string(i ? "," : "") + R"({"name": "L)" + std::to_string(i) +
                     R"(", "position": [0, 0, -50], "components": [{"type": "WeaponLauncher",
                        "fields": {"projectile": {"template": "Shell"}, "fireRate": 5}}]},
                        {"name": "W)" +
                     std::to_string(i) + R"(", "active": false})";
    }
    w.LoadLevel(robot_testing::ControlsScene(
        launchers + R"(, {"name": "Switch", "components": [{"type": "Image"}]})", "",
        R"(, {"type": "WeaponController", "fields": {"WeaponLists": ["L0", "L1", "L2", "L3"],
             "roboweaponlist": ["W0", "W1", "W2", "W3"], "images": ["icon0", "icon1", "icon2", "icon3"],
             "weaponsbuttons": "Switch"}})"));
    // The order matches the saved selection number: 2 is the bike and 3 the helicopter. The test
    // switches the form on itself and then steps once.
    const char* forms[] = {"robot", "car", "bike", "helicopter", "plane"};
    w.Find(forms[selected]).SetActive(true);
    w.Step();
}

WeaponController& Selector(RobotWorld& w) {
    return w.Get<WeaponController>("Controls");
}

TEST(WeaponSwitch, CyclesFourWeaponsTheirModelsOnTheRobotAndTheIcon) {
    RobotWorld w;
    Open(w, 0);
    // Selection starts at 0, so the fourth switch covers the wrap from 3 back to 0.
    for (int expected : {1, 2, 3, 0}) {
        Selector(w).changeweaponsystem();
        EXPECT_EQ(Selector(w).CurrentWeapon, expected);
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(w.Find("W" + std::to_string(m)).activeSelf(), m == expected) << expected;
        EXPECT_EQ(w.Get<Image>("Switch").sprite.name, "icon" + std::to_string(expected));
    }
}

TEST(WeaponSwitch, LeavesTheRobotsModelsAloneWhileAnotherFormIsLive) {
    RobotWorld w;
    Open(w, 2);
    // The models start hidden, so one is shown by hand. Switching while the bike is live moves the
    // selection and the icon to 1 but must neither hide this model nor show the next.
    w.Find("W0").SetActive(true);
    Selector(w).changeweaponsystem();
    EXPECT_EQ(Selector(w).CurrentWeapon, 1);
    EXPECT_EQ(w.Get<Image>("Switch").sprite.name, "icon1");
    EXPECT_TRUE(w.Find("W0").activeSelf());
    EXPECT_FALSE(w.Find("W1").activeSelf());
}

TEST(WeaponFire, TheHeldButtonFiresTheSelectedLauncherFromTheLiveNozzleAtItsOwnRate) {
    RobotWorld w;
    Open(w, 3);
    Selector(w).changeweaponsystem();
    Selector(w).onfireweapon(true);
    w.Run(1.0);
    const Transform& nozzle = w.Find("helicopter/rocketnozzle").transform();
    EXPECT_EQ(w.Find("L1").transform().position(), nozzle.position());
    // The launcher that is not selected stays where the scene put it; only L1 was carried to the
    // helicopter's nozzle.
    EXPECT_EQ(w.Find("L0").transform().position(), Vec3(0, 0, -50));
    const int shells = w.CountNamed("Shell");
    // At 5 shots a second the shots fall at 0, 0.2, 0.4, 0.6 and 0.8 s, and a sixth may fall at
    // the very end of the second.
    EXPECT_GE(shells, 5);
    EXPECT_LE(shells, 6);
    Selector(w).onfireweapon(false);
    w.Run(1.0);
    // An unchanged count shows two things: releasing the button stops the fire, and the earlier
    // shells still exist, so none was replaced by a new one unnoticed.
    EXPECT_EQ(w.CountNamed("Shell"), shells);
}

TEST(WeaponFire, LaunchWeaponFiresOnceWhereTheLauncherStandsAndAnUnknownIndexFiresNothing) {
    RobotWorld w;
    Open(w, 0);
    // The shot happens inside the call, without a step, and the launcher is not brought to a
    // nozzle first as it is with held fire.
    Selector(w).LaunchWeapon(2);
    EXPECT_EQ(Selector(w).CurrentWeapon, 2);
    EXPECT_EQ(w.CountNamed("Shell"), 1);
    EXPECT_EQ(w.Find("L2").transform().position(), Vec3(0, 0, -50));
    Selector(w).LaunchWeapon(7);
    // The unknown index is stored even though nothing fires, so code that reads CurrentWeapon
    // cannot assume that it lies within the weapon list.
    EXPECT_EQ(Selector(w).CurrentWeapon, 7);
    EXPECT_EQ(w.CountNamed("Shell"), 1);
}

TEST(BallShooter, FiresOnlyAtWhatItsRaySeesPastLayerEight) {
    RobotWorld w;
    w.AddTemplate(
        "Ball",
        R"({"name": "Ball", "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}]})");
    w.LoadLevel(R"({"objects": [
      {"name": "Up", "rotation": [-90, 0, 0], "components": [{"type": "ShootingBullet", "fields": {"Ball": {"template": "Ball"}}}]},
      {"name": "Ahead", "components": [{"type": "ShootingBullet", "fields": {"Ball": {"template": "Ball"}, "speed": 20}}]},
      {"name": "Glass", "layer": 8, "position": [0, 0, 5], "components": [{"type": "BoxCollider", "fields": {"size": [4, 4, 0.2]}}]},
      {"name": "Wall", "position": [0, 0, 12], "components": [{"type": "BoxCollider", "fields": {"size": [4, 4, 1]}}]}]})");
    w.Step();
    // Turned -90 degrees about x, this shooter looks straight up, where its ray meets nothing, so
    // no ball is made.
    w.Get<game::ShootingBullet>("Up").shooting();
    EXPECT_EQ(w.CountNamed("Ball"), 0);
    w.Get<game::ShootingBullet>("Ahead").shooting();
    // An assertion, because the next line needs the ball to exist.
    ASSERT_EQ(w.CountNamed("Ball"), 1);
    EXPECT_NEAR(glm::distance(w.Get<Rigidbody>("Ball").velocity(), Vec3(0, 0, 20)), 0, 1e-4f);
    // The wall's centre is at z 12 and its depth is 1, so the ray ends at its front face at 11.5.
    // Had the glass on layer 8 stopped it, the point would be 4.9.
    EXPECT_TRUE(w.log.Contains("did Draw(0.000000, 0.000000, 11.500000)"));
}

}  // namespace

namespace {

TEST(FireBreather, AsksEveryFrameAndTheLauncherKeepsItsRate) {
    RobotWorld w;
    w.AddTemplate(
        "Flame",
        R"({"name": "Flame", "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}]})");
    w.LoadLevel(R"({"objects": [{"name": "Dragon", "components": [
        {"type": "WeaponLauncher", "fields": {"projectile": {"template": "Flame"}, "fireRate": 10}},
        {"type": "FireBreatherController", "fields": {"gun": "Dragon"}}]}]})");
    w.Run(1.0);
    // The trigger is pulled each frame, yet a fire rate of 10 lets through 10 shots in a second,
    // or 11 with one at each end. The launcher's own cooldown sets the pace.
    EXPECT_GE(w.CountNamed("Flame"), 10);
    EXPECT_LE(w.CountNamed("Flame"), 11);
}

}  // namespace

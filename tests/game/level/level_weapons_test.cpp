// The four weapons of the shipped level "prewscenenew", played through its on-screen buttons and
// the named buttons of the input: the held fire, the switch with its models and icon, and what
// the shots do.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/packages/WeaponLauncher.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "game/enemies/DamageManager.h"
#include "game/player/WeaponController.h"
#include "game/state/Globalscript.h"

#include "ShippedLevel.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kFrame = game_testing::ShippedLevel::kFrame;
const char* kModels = "robot/Hips/Spine/RightUpperArm/Weapons/";
const char* kNames[] = {"MachineGun", "Cannon", "MissilePod", "PlasmaThrower"};

// The shots of the four launchers, by weapon.
const char* kShots[] = {"MG Round", "Cannon Shell", "Missile", "Plasma Bolt"};

// Put beside the selector on the object tagged "controls": hears every launcher's call back for
// each shot (the enemies' too), and notes the shot (the object the launcher has just made),
// the weapon selected, where its launcher stood and where the live nozzle was.
class ShotLog : public engine::Component {
public:
    struct Shot {
        std::string name;
        int weapon;
        Vec3 launcher;
        Vec3 nozzle;
    };
    std::vector<Shot> shots;
    std::string nozzle = "robot/rocketnozzle";

    void onfirewithweaponsystem() {
        auto& selector = *gameObject().GetComponent<game::WeaponController>();
        const int k = selector.CurrentWeapon;
        shots.push_back({world().scene().roots().back()->name(), k,
                         selector.WeaponLists[k]->transform().position(),
                         world().Find(nozzle)->transform().position()});
    }
    // The shots of the robot's weapons, the enemies' left out.
    std::vector<Shot> Ours() const {
        std::vector<Shot> ours;
        for (const Shot& shot : shots) {
            for (const char* name : kShots)
                if (shot.name == name) ours.push_back(shot);
        }
        return ours;
    }
};

// The shipped level in game mode 1 with robot `robot` on a 1280 x 720 screen, the shot log on
// the robot's controls.
class Level : public game_testing::ShippedLevel {
public:
    explicit Level(int robot = 0)
        : ShippedLevel({.robot = robot,
                        .screenWidth = 1280,
                        .screenHeight = 720,
                        .classes = [](engine::ClassRegistry& registry) {
                            engine::Class<ShotLog>(registry, "ShotLog")
                                .Method("onfirewithweaponsystem", &ShotLog::onfirewithweaponsystem);
                        }}) {
        shots = &Find("Robot Controls").AddComponent<ShotLog>();
    }

    // The play group shows half a second in; "Start" begins the level and shows the controls.
    void Start() {
        Run(1);
        Find("Canvas/Statement/PlayButton/Start").Require<engine::Button>().Click();
        Run(0.1);
    }
    game::WeaponController& selector() {
        return *Find("Robot Controls").GetComponent<game::WeaponController>();
    }
    std::string icon() {
        return Find("Canvas/Controls/Robot Buttons/WeaponSwitch")
            .GetComponent<engine::Image>()
            ->sprite.name;
    }
    void ClickSwitch() {
        ASSERT_TRUE(Find("Canvas/Controls/Robot Buttons/WeaponSwitch").activeInHierarchy());
        Find("Canvas/Controls/Robot Buttons/WeaponSwitch").GetComponent<engine::Button>()->Click();
        Run(kFrame);
    }
    void Key(engine::Key key, bool down) {
        input().Feed(down ? engine::InputEvent::KeyDown(key) : engine::InputEvent::KeyUp(key));
    }
    // A finger on the hold-to-fire button, or off it, where the live layout shows it.
    void Touch(bool down) {
        const auto rect = world->Get<engine::UISystem>().ScreenRect(
            Find("Canvas/Controls/Robot Buttons/WeaponFire"));
        ASSERT_TRUE(rect) << "the fire button is not on screen";
        input().Feed(down ? engine::InputEvent::TouchDown(7, rect->center())
                          : engine::InputEvent::TouchUp(7, rect->center()));
    }

    ShotLog* shots = nullptr;
};

// Weapon models shown on the robot, as a string of 0 and 1 in weapon order.
std::string ModelsShown(Level& level) {
    std::string shown;
    for (const char* name : kNames)
        shown += level.Find(std::string(kModels) + name).activeSelf() ? '1' : '0';
    return shown;
}

struct FireCase {
    const char* name;
    int weapon;
    bool byKey;       // V, else a finger on the on-screen button
    int least, most;  // shots in two seconds of holding
};

void PrintTo(const FireCase& c, std::ostream* os) {
    *os << c.name;
}

class HeldFire : public testing::TestWithParam<FireCase> {};

// Each launcher fires at its own rate for as long as the fire is held, from the walking robot's
// "rocketnozzle"; the missile pod's magazine of four then reloads for longer than the hold.
TEST_P(HeldFire, FiresTheSelectedWeaponFromTheLiveNozzleAtItsRateUntilReleased) {
    const FireCase c = GetParam();
    Level level;
    level.Start();
    for (int k = 0; k < c.weapon; ++k)
        level.ClickSwitch();
    ASSERT_EQ(level.selector().CurrentWeapon, c.weapon);
    c.byKey ? level.Key(engine::Key::V, true) : level.Touch(true);
    level.Run(2);
    c.byKey ? level.Key(engine::Key::V, false) : level.Touch(false);
    level.Run(kFrame);
    const std::vector<ShotLog::Shot> shots = level.shots->Ours();
    EXPECT_GE(static_cast<int>(shots.size()), c.least);
    EXPECT_LE(static_cast<int>(shots.size()), c.most);
    for (const ShotLog::Shot& shot : shots) {
        EXPECT_EQ(shot.name, kShots[c.weapon]);
        EXPECT_EQ(shot.weapon, c.weapon);
        EXPECT_LT(glm::distance(shot.launcher, shot.nozzle), 1e-3f);
    }
    level.Run(1.5);
    EXPECT_EQ(level.shots->Ours().size(), shots.size()) << "still firing after the release";
    EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
}

INSTANTIATE_TEST_SUITE_P(LevelWeapons, HeldFire,
                         testing::Values(FireCase{"MachineGunOnScreen", 0, false, 24, 25},
                                         FireCase{"CannonByKey", 1, true, 3, 4},
                                         FireCase{"MissilePodOnScreenOneMagazine", 2, false, 4, 4},
                                         FireCase{"PlasmaThrowerByKey", 3, true, 40, 41}),
                         [](const testing::TestParamInfo<FireCase>& info) {
                             return std::string(info.param.name);
                         });

// The switch, on the screen or on R, goes round the four weapons: the selected one's model on
// the robot alone, its icon on the button; the fourth press is back at the first.
TEST(LevelWeapons, FourSwitchesComeBackToTheFirstWeaponModelAndIcon) {
    for (bool byKey : {false, true}) {
        Level level;
        level.Start();
        EXPECT_EQ(ModelsShown(level), "1000");
        EXPECT_EQ(level.icon(), "weapon_0");
        const char* models[] = {"0100", "0010", "0001", "1000"};
        for (int press = 1; press <= 4; ++press) {
            if (byKey) {
                level.Key(engine::Key::R, true);
                level.Run(3 * kFrame);  // held over several frames: one switch
                level.Key(engine::Key::R, false);
                level.Run(kFrame);
            } else {
                level.ClickSwitch();
            }
            const int expected = press % 4;
            EXPECT_EQ(level.selector().CurrentWeapon, expected) << byKey << press;
            EXPECT_EQ(ModelsShown(level), models[press - 1]) << byKey << press;
            EXPECT_EQ(level.icon(), "weapon_" + std::to_string(expected)) << byKey << press;
        }
        EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
    }
}

// Robot 2 starts as the bike: the switch changes the weapon and the icon, not the models of the
// walking robot, and the held fire leaves from the bike's own nozzle.
TEST(LevelWeapons, OnTheBikeTheSwitchLeavesTheRobotsModelsAndFireLeavesTheBikesNozzle) {
    Level level(2);
    level.shots->nozzle = "bike/rocketnozzle";
    level.Start();
    ASSERT_TRUE(level.Find("bike").activeInHierarchy());
    level.ClickSwitch();
    EXPECT_EQ(level.selector().CurrentWeapon, 1);
    EXPECT_EQ(level.icon(), "weapon_1");
    EXPECT_EQ(ModelsShown(level), "1000");
    level.Key(engine::Key::V, true);
    level.Run(1);
    level.Key(engine::Key::V, false);
    level.Run(kFrame);
    ASSERT_GE(level.shots->Ours().size(), 1u);
    for (const ShotLog::Shot& shot : level.shots->Ours()) {
        EXPECT_EQ(shot.name, kShots[1]);
        EXPECT_LT(glm::distance(shot.launcher, shot.nozzle), 1e-3f);
    }
    EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
}

// A target with hit points (no tag of its own, so they stay as set), standing `ahead` metres in
// front of the robot's nozzle and `aside` to its right.
game::DamageManager& Target(Level& level, const std::string& name, float ahead, float aside) {
    const engine::Transform& robot = level.Find("robot").transform();
    const Vec3 at = level.Find("robot/rocketnozzle").transform().position() +
                    robot.forward() * ahead + robot.right() * aside;
    GameObject& o = level.world->CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    o.AddComponent<engine::BoxCollider>().SetSize(Vec3(3, 3, 3));
    auto& hp = o.AddComponent<game::DamageManager>();
    hp.HP = 1000;
    return hp;
}

struct HitCase {
    const char* name;
    int weapon;
    int near, far;  // hit points lost by the target in line and by one 4 m beside it
};

void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.name;
}

class Hit : public testing::TestWithParam<HitCase> {};

// One shot at a target 20 m ahead: the cannon's shell hurts the target it strikes, the
// missile's blast also the one beside it; both through "ApplyDamage".
TEST_P(Hit, OneShotsDamageReachesTheTargetsThroughApplyDamage) {
    const HitCase c = GetParam();
    Level level;
    level.Start();
    game::DamageManager& inLine = Target(level, "In Line", 20, 0);
    game::DamageManager& beside = Target(level, "Beside", 20, 4);
    for (int k = 0; k < c.weapon; ++k)
        level.ClickSwitch();
    level.Touch(true);
    level.Run(kFrame);
    level.Touch(false);
    level.Run(1.5);
    ASSERT_EQ(level.shots->Ours().size(), 1u);
    EXPECT_EQ(1000 - inLine.HP, c.near);
    EXPECT_EQ(1000 - beside.HP, c.far);
}

INSTANTIATE_TEST_SUITE_P(LevelWeapons, Hit,
                         testing::Values(HitCase{"CannonShell", 1, 200, 0},
                                         HitCase{"MissileBlast", 2, 250, 250}),
                         [](const testing::TestParamInfo<HitCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

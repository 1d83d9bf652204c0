/*
 * Tests the form controller in the small scene from PlayerScene.h: which form is live, the wreck
 * count, the timed lock hints, firing and the class-wide reset. Open stores the form number,
 * registers the animator and the rocket, loads the scene and switches the chosen form on. The
 * number has to be stored before loading, because it decides the live form. Several controller
 * fields are static and outlive a world, so the tests set them on purpose and check what loading
 * or a reset leaves.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlayerScene.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/GameClasses.h"
#include "game/enemies/DamageManager.h"
#include "game/enemies/RocketColisionChecker.h"
#include "game/player/RO888RoboTransformControler.h"

using namespace engine;
using game::RO888RoboTransformControler;
using robot_testing::RobotWorld;

namespace {

RO888RoboTransformControler& Controller(RobotWorld& w) {
    return w.Get<RO888RoboTransformControler>("Controls");
}

// `selected` is both the stored number and an index into `players`, so it must lie between 0 and
// 4.
void Open(RobotWorld& w, int selected) {
    w.store->SetInt("SelectedHorse", selected);
    w.AddAnimator("Robot", robot_testing::kRobotAnimator);
    robot_testing::AddRocket(w);
    w.LoadLevel(robot_testing::ControlsScene());
    // The scene leaves all five forms off, so the chosen one is switched on here, before the first
    // frame runs.
    w.Find(Controller(w).players[selected]->name()).SetActive(true);
    w.Step();
}

TEST(TransformationController, TheSavedRobotNumberPicksTheLiveFormAndResetsTheCounters) {
    for (int selected : {0, 3, 4}) {
        RobotWorld w;
        // These static values stand for leftovers of an earlier run; loading the level must clear
        // them.
        RO888RoboTransformControler::flymode = true;
        RO888RoboTransformControler::carshitcount = 4;
        Open(w, selected);
        const char* names[] = {"robot", "car", "bike", "helicopter", "plane"};
        EXPECT_EQ(Controller(w).getcurrent_objplayer()->name(), names[selected]);
        EXPECT_FALSE(RO888RoboTransformControler::flymode);
        EXPECT_EQ(RO888RoboTransformControler::carshitcount, 0);
    }
    RobotWorld w;
    // 7 is beyond the five players, so the live form stays the one the scene names in current_obj.
    // Open cannot be used here, because it would index `players` with 7.
    w.store->SetInt("SelectedHorse", 7);
    robot_testing::AddRocket(w);
    w.LoadLevel(robot_testing::ControlsScene("", R"(, "current_obj": "bike")"));
    w.Step();
    EXPECT_EQ(Controller(w).getcurrent_objplayer()->name(), "bike");
}

TEST(TransformationController, FormChangesNotBuiltYetSayOneLineAndChangeNothing) {
    RobotWorld w;
    Open(w, 3);
    RO888RoboTransformControler& c = Controller(w);
    c.start_transformationto_Obj("car");
    c.onflymode(true);
    c.transform_objto_obj("plane");
    w.Step();
    EXPECT_EQ(c.getcurrent_objplayer()->name(), "helicopter");
    EXPECT_EQ(w.log.Find("not available yet").size(), 2u);
    EXPECT_TRUE(w.log.Contains("transform_objto_obj(plane) is not implemented", LogLevel::Error));
}

// The cap is applied when a frame runs, not when the count is raised, so the raw value is readable
// until then. With the limit this scene starts with, 1 falls back to 0; with a limit of 2, a count
// of 5 becomes 2.
TEST(TransformationController, TheWreckCountIsCappedAtTheLimitOnTheNextFrame) {
    RobotWorld w;
    Open(w, 0);
    RO888RoboTransformControler::carshitcount += 1;
    EXPECT_EQ(RO888RoboTransformControler::carshitcount, 1);
    w.Step();
    EXPECT_EQ(RO888RoboTransformControler::carshitcount, 0);
    Controller(w).totalcarhit = 2;
    RO888RoboTransformControler::carshitcount = 5;
    w.Step();
    EXPECT_EQ(RO888RoboTransformControler::carshitcount, 2);
}

TEST(LockHints, ShowTheirTextAndHideTwoSecondsAfterTheFirstRequest) {
    RobotWorld w;
    Open(w, 0);
    RO888RoboTransformControler& c = Controller(w);
    Text& label = w.Get<Text>("Lock");
    // There is no hint for the plane, so the label stays hidden.
    c.locktext("plane");
    EXPECT_FALSE(w.Find("Lock").activeSelf());
    c.locktext("leopard");
    EXPECT_TRUE(w.Find("Lock").activeSelf());
    EXPECT_EQ(label.text, "Will be unlocked at level 2");
    w.Run(1.0);
    // A second request replaces the text but does not restart the timer.
    c.locktext("bike");
    EXPECT_EQ(label.text, "Will be unlocked at level 3");
    struct Row {
        double until;  // seconds since the first hint
        bool shown;
    };
    double now = 1.0;
    // Times count from the first hint, so `row.until - now` gives runs of 0.9, 0.2 and 0.5 s. The
    // label goes between 1.9 and 2.1 s; if the second hint had its own two seconds, it would still
    // be showing at 2.6.
    for (const Row& row : {Row{1.9, true}, Row{2.1, false}, Row{2.6, false}}) {
        w.Run(row.until - now);
        now = row.until;
        EXPECT_EQ(w.Find("Lock").activeSelf(), row.shown) << row.until;
    }
    c.locktext("leopard");
    // Hides the label at once, without waiting for the timer.
    c.TextSnake();
    EXPECT_FALSE(w.Find("Lock").activeSelf());
}

TEST(Firing, OnePressLaunchesOneRocketFromTheLiveFormAndOnlyTheRobotPlaysItsFireClip) {
    // Form 0 is the robot and form 3 the helicopter, which has no animator.
    for (int selected : {0, 3}) {
        RobotWorld w;
        Open(w, selected);
        RO888RoboTransformControler& c = Controller(w);
        const std::string form = c.getcurrent_objplayer()->name();
        c.onfire();
        c.onfire();  // twice in one frame: two rockets
        EXPECT_EQ(w.CountNamed("Rocket"), 2);
        const Transform& nozzle = w.Find(form + "/rocketnozzle").transform();
        for (GameObject* root : w.world->scene().roots()) {
            if (root->name() != "Rocket") continue;
            // Compared before a frame runs, while the rockets are still at the nozzle. The factor
            // 10 below is the launcher's speed set in Form.
            EXPECT_EQ(root->transform().position(), nozzle.position());
            EXPECT_NEAR(glm::distance(root->GetComponent<Rigidbody>()->velocity(),
                                      nozzle.forward() * 10.0f),
                        0, 1e-4f);
        }
        w.Step();
        // The robot's animator is asked in both passes; when the helicopter fires it must not
        // enter the state.
        EXPECT_EQ(w.Get<Animator>("robot").IsInState("Fire"), selected == 0);
    }
}

TEST(Firing, AFormWithoutANozzleStopsOnlyThatPress) {
    RobotWorld w;
    Open(w, 0);
    w.world->Destroy(w.Find("robot/rocketnozzle"));
    // Runs a frame so that the nozzle is gone before the press.
    w.Step();
    // Guard stops the error raised by the press and leaves it in the log, so the test goes on and
    // can look for the nozzle's name there.
    w.world->Guard(Controller(w), "onfire", [&] { Controller(w).onfire(); });
    EXPECT_EQ(w.CountNamed("Rocket"), 0);
    EXPECT_TRUE(w.log.Contains("rocketnozzle"));
    EXPECT_FALSE(w.Get<Animator>("robot").IsInState("Fire"));
}

}  // namespace

namespace {

// Static fields survive from one world to the next within a test process, so each field checked
// here is first given a value other than its starting one. The two instance references are set to
// real components, to show that the reset clears them while those components still exist.
TEST(ClassWideState, TheResetReturnsTheRobotAndEnemyFieldsToTheirValuesAtAppStart) {
    RobotWorld w;
    Open(w, 0);
    RO888RoboTransformControler::flymode = true;
    RO888RoboTransformControler::carshitcount = 3;
    RO888RoboTransformControler::itscount = 4;
    RO888RoboTransformControler::Checkk = true;
    GameObject& holder = w.Find("Controls");
    game::DamageManager::inst = &holder.AddComponent<game::DamageManager>();
    game::RocketColisionChecker::instance = &holder.AddComponent<game::RocketColisionChecker>();
    game::ResetClassWideState();
    EXPECT_FALSE(RO888RoboTransformControler::flymode);
    EXPECT_EQ(RO888RoboTransformControler::carshitcount, 0);
    EXPECT_EQ(RO888RoboTransformControler::itscount, 0);
    EXPECT_FALSE(RO888RoboTransformControler::Checkk);
    EXPECT_FALSE(game::DamageManager::inst);
    EXPECT_FALSE(game::RocketColisionChecker::instance);
}

}  // namespace

// The shipped level's form buttons: each form from its button and what it drives, the forms
// that open with the level, how locked buttons look, and each form's own controls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/packages/VehicleController.h"
#include "engine/ui/Image.h"
#include "game/level/Manager.h"
#include "game/player/RO888RoboTransformControler.h"

#include "ShippedLevel.h"

using namespace engine;
using game::RO888RoboTransformControler;
using game_testing::PlayedLevel;

namespace {

TEST(ShippedLevelForms, TheCarDrivesFromItsPanelFliesAndLandsAndTheHelicopterTakesOff) {
    PlayedLevel level;
    level.Click("Canvas/Controls/Robot Buttons/Forms/Car");
    level.Run(2.6);
    EXPECT_TRUE(level.Find("car").activeSelf());
    EXPECT_TRUE(
        level.Find("Canvas/Controls/Robot Buttons/Form Controls/VehiclePanel").activeInHierarchy());
    const Vec3 start = level.At("car");
    level.input().SetVirtualAxis("Vertical", 1);
    level.Run(3);
    level.input().SetVirtualAxis("Vertical", 0);
    EXPECT_GT(glm::distance(level.At("car"), start), 10);

    level.Click("Canvas/Controls/Robot Buttons/Ground/TakeOff");
    EXPECT_TRUE(
        level.Find("Canvas/Controls/Robot Buttons/Form Controls/Flight").activeInHierarchy());
    level.input().SetVirtualButton("Up", true);
    level.Run(2);
    level.input().SetVirtualButton("Up", false);
    EXPECT_GT(level.At("car").y, 15);
    level.Click("Canvas/Controls/Robot Buttons/Form Controls/Flight/Land");
    level.Run(4);
    EXPECT_LT(level.At("car").y, 3);
    EXPECT_TRUE(level.Find("car").Require<VehicleController>().enabled());

    level.Click("Canvas/Controls/Robot Buttons/Forms/Heli");  // from a vehicle form: form to form
    level.Run(3.6);
    EXPECT_TRUE(level.Find("helicopter").activeSelf());
    EXPECT_FALSE(level.Find("car").activeSelf());
    EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
}

TEST(ShippedLevelForms, TheLeopardOpensAtLevelTwoAndTheBikeAtLevelThree) {
    struct Row {
        int level;
        bool leopard, bike;  // the button changes form (else it shows the lock hint)
    };
    for (const Row& row : {Row{1, false, false}, Row{2, true, false}, Row{3, true, true}}) {
        SCOPED_TRACE(row.level);
        for (const char* button : {"Leopard", "Bike"}) {
            PlayedLevel level(row.level);
            level.Click(std::string("Canvas/Controls/Robot Buttons/Forms/") + button);
            const bool opens = std::string(button) == "Leopard" ? row.leopard : row.bike;
            EXPECT_EQ(level.Find("Canvas/LockText").activeSelf(), !opens) << button;
            level.Run(2.6);
            const char* form = std::string(button) == "Leopard" ? "car" : "bike";
            EXPECT_EQ(level.Find(form).activeSelf(), opens) << button;
        }
    }
}

TEST(ShippedLevelForms, ClearingTheDisplayHidesTheFormControlsAndShowingItBringsThemBack) {
    struct Row {
        int level;  // the bike opens at level 3
        const char* button;
        int panel;  // in the controller's playercanvas
    };
    for (const Row& row : {Row{1, "Car", 0}, Row{3, "Bike", 1}}) {
        SCOPED_TRACE(row.button);
        PlayedLevel level(row.level);
        auto& controller = level.Find("Robot Controls").Require<RO888RoboTransformControler>();
        level.Click(std::string("Canvas/Controls/Robot Buttons/Forms/") + row.button);
        level.Run(2.6);
        GameObject& panel = *controller.playercanvas[row.panel];
        ASSERT_TRUE(panel.activeInHierarchy());
        game::Manager::instance->ClearUI();
        EXPECT_FALSE(panel.activeInHierarchy());
        game::Manager::instance->ShowUI();
        EXPECT_TRUE(panel.activeInHierarchy());
        level.Click("Canvas/Controls/Robot Buttons/Ground/TakeOff");
        GameObject& flight = *controller.flyuibtns[1];
        ASSERT_TRUE(flight.activeInHierarchy());
        game::Manager::instance->ClearUI();
        EXPECT_FALSE(flight.activeInHierarchy());
    }
}

// Each form shows its own controls only: the vehicle's pedals go with the car, the walking
// robot's actions stay away while another form is live and come back with the robot.
TEST(ShippedLevelForms, EachFormShowsOnlyItsOwnControls) {
    PlayedLevel level(2);
    const std::string buttons = "Canvas/Controls/Robot Buttons/";
    auto shown = [&](const std::string& path) {
        return level.Find(buttons + path).activeInHierarchy();
    };
    const std::string pedals = "Form Controls/VehiclePanel";
    const std::vector<std::string> actions = {"Attack/robot/Jump", "Attack/robot/kick",
                                              "Attack/robot/Sprint", "Attack/robot/Crouch",
                                              "Attack/robot/GroundPunch"};
    struct Step {
        const char* form;
        bool pedals;
        bool actions;
    };
    for (const Step& step : {Step{"Car", true, false}, Step{"Robot", false, true},
                             Step{"Heli", false, false}, Step{"Robot", false, true}}) {
        SCOPED_TRACE(step.form);
        level.Click(buttons + "Forms/" + step.form);
        level.Run(6);  // a change of form back to the robot takes longer than one from it
        EXPECT_EQ(shown(pedals), step.pedals);
        for (const std::string& action : actions)
            EXPECT_EQ(shown(action), step.actions) << action;
    }
    EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
}

// Locked forms look locked before they are pressed: greyer than the open form buttons.
TEST(ShippedLevelForms, LockedFormButtonsLookLockedUntilTheirLevel) {
    struct Row {
        int level;
        bool leopardOpen, bikeOpen;  // the leopard opens at level 2, the bike at level 3
    };
    for (const Row& row : {Row{1, false, false}, Row{2, true, false}, Row{3, true, true}}) {
        SCOPED_TRACE(row.level);
        PlayedLevel level(row.level);
        auto colour = [&](const char* form) {
            return level.Find(std::string("Canvas/Controls/Robot Buttons/Forms/") + form)
                .Require<Image>()
                .color;
        };
        const Color open = colour("Car");
        EXPECT_EQ(colour("Leopard") == open, row.leopardOpen);
        EXPECT_EQ(colour("Bike") == open, row.bikeOpen);
        if (!row.bikeOpen) {
            const Color locked = colour("Bike");
            EXPECT_LT(std::abs(locked.r - locked.b), std::abs(open.r - open.b) / 2) << "grey";
            EXPECT_EQ(locked.a, open.a);
        }
    }
}

}  // namespace

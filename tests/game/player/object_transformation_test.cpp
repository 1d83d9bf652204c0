// The object transformation: the robot into a shape (the dragon) through the generic model and
// back, on a small world and in the shipped level, with the spawners following, the robot's
// buttons away meanwhile and the dragon's breaths cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/AnimatorLibrary.h"
#include "engine/packages/FreeLookCam.h"
#include "engine/render/Camera.h"
#include "engine/ui/UISystem.h"
#include "game/enemies/PoliceAISpawner.h"
#include "game/enemies/TransformableAISpawner.h"
#include "game/player/MyThirdPersonUserControl.h"
#include "game/player/Transformation.h"

#include "FormsWorld.h"
#include "ShippedLevel.h"

using namespace engine;
using forms_testing::FormsWorld;
using game_testing::kGenericModel;
using game_testing::kGenericToRobot;
using game_testing::kGenericToShape;
using game_testing::PlayedLevel;

namespace {

// Follows one full round trip on the small world: a refused index, an armed robot that first
// lowers its weapons, the generic model's clip, the shape, and then the way back.
TEST(ObjectTransformation, IntoTheShapeAndBackWithTheSpawnersFollowing) {
    FormsWorld w;
    auto& t = w.Get<game::Transformation>("Shapes");
    auto& police = w.Get<game::PoliceAISpawner>("Police");
    auto& robots = w.Get<game::TransformableAISpawner>("AIRobots");

    // An index outside the list is logged and changes nothing, so the robot must still be active
    // afterwards.
    t.TransformRobot(3);  // no such shape
    EXPECT_EQ(w.log.Find("no shape 3").size(), 1u);
    EXPECT_TRUE(w.Find("robot").activeSelf());

    w.Get<game::MyThirdPersonUserControl>("robot").armed = 2;
    t.TransformRobot(0);
    // The weapon is dropped inside the call itself, while hiding the robot waits for the delay.
    EXPECT_EQ(w.Get<game::MyThirdPersonUserControl>("robot").armed, 0);
    EXPECT_TRUE(w.Find("robot").activeSelf());  // armed: half a second to lower the weapons
    w.Run(0.6);
    EXPECT_FALSE(w.Find("robot").activeSelf());
    EXPECT_FALSE(w.Find("RobotControls").activeSelf());
    EXPECT_TRUE(w.Find("Generic").activeSelf());
    // Where the model stands is kept as the reference: the shape, and later the robot, must each
    // appear 1 above this height.
    const Vec3 model = w.Find("Generic").transform().position();
    // Long enough for the model's clip to end, which is when the shape and its controls take over.
    w.Run(2.2);
    EXPECT_FALSE(w.Find("Generic").activeSelf());
    EXPECT_TRUE(w.Find("Shape").activeSelf());
    EXPECT_TRUE(w.Find("ShapeControls").activeSelf());
    EXPECT_NEAR(w.Find("Shape").transform().position().y, model.y + 1, 1e-3);
    // The camera follows the shape's Pivot child, while both spawners aim at the shape's root
    // object.
    EXPECT_EQ(w.Get<FreeLookCam>("Rig").target.TryGet(), &w.Find("Shape/Pivot").transform());
    EXPECT_EQ(police.Target.TryGet(), &w.Find("Shape"));
    EXPECT_EQ(robots.Target.TryGet(), &w.Find("Shape"));

    t.TransFormBack();
    // Going back hides the shape at once, with no delay like the one for lowering weapons.
    EXPECT_FALSE(w.Find("Shape").activeSelf());
    // Stops on the first step that has the robot back, so its height is read before it can settle.
    // The limit of 200 turns a change that never finishes into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 200 && !w.Find("robot").activeSelf(); ++i)
        w.Step();
    EXPECT_TRUE(w.Find("robot").activeSelf());
    EXPECT_TRUE(w.Find("RobotControls").activeSelf());
    EXPECT_NEAR(w.Find("robot").transform().position().y, model.y + 1, 1e-3);
    EXPECT_EQ(police.Target.TryGet(), &w.Find("robot"));
    EXPECT_EQ(robots.Target.TryGet(), &w.Find("robot"));
}

TEST(ShippedLevelForms, TheRobotBecomesTheDragonThatFliesAndComesBack) {
    PlayedLevel level;
    level.Click("robot/Shape Buttons/Dragon");
    // Covers the model's clip with some time to spare, so the dragon is already live when the
    // checks start.
    level.Run(2.5);
    EXPECT_FALSE(level.Find("robot").activeSelf());
    EXPECT_TRUE(level.Find("Shapes/Dragon").activeSelf());
    EXPECT_TRUE(level.Find("Shapes/Shape Controls/Shape Canvas/Jump").activeInHierarchy());
    EXPECT_FALSE(level.Find("Canvas/Controls/Robot Buttons/Attack/robot").activeInHierarchy());
    EXPECT_EQ(level.Find("Police Spawner").Require<game::PoliceAISpawner>().Target.TryGet(),
              &level.Find("Shapes/Dragon"));
    EXPECT_EQ(
        level.Find("AI Robot Spawner").Require<game::TransformableAISpawner>().Target.TryGet(),
        &level.Find("Shapes/Dragon"));
    // The starting height is taken before any input, so the climb is measured from where the
    // dragon actually stood.
    const float ground = level.At("Shapes/Dragon").y;
    // Flight is started by a short press of Jump; only after another 1.3 seconds is Up held, and
    // three seconds of it must lift the dragon more than 10 units.
    level.input().SetVirtualButton("Jump", true);
    level.Run(0.1);
    level.input().SetVirtualButton("Jump", false);
    level.Run(1.3);
    level.input().SetVirtualButton("Up", true);
    level.Run(3);
    level.input().SetVirtualButton("Up", false);
    EXPECT_GT(level.At("Shapes/Dragon").y, ground + 10);
    level.Click("Shapes/Shape Controls/Shape Canvas/Back");
    level.Run(2.5);
    EXPECT_TRUE(level.Find("robot").activeSelf());
    EXPECT_FALSE(level.Find("Shapes/Dragon").activeSelf());
    EXPECT_TRUE(level.Find("Canvas/Controls/Robot Buttons/Attack/robot").activeInHierarchy());
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
}

// While the dragon is live the robot is hidden: none of the buttons that give it orders may be
// on screen or take a press, or it would change form or fire beside the dragon.
TEST(ShippedLevelForms, TheRobotsButtonsLeaveTheScreenWhileAShapeIsLive) {
    PlayedLevel level;
    auto& ui = level.world->Get<UISystem>();
    // A fixed size keeps the button rectangles the same throughout, so the spots stored below can
    // be compared before, during and after the change.
    ui.SetScreenSize(1280, 720);
    const std::string group = "Canvas/Controls/Robot Buttons/";
    std::vector<std::string> buttons;
    // The order matters further down: Robot is index 0 and Car index 1, so spots[1] is the centre
    // of the car's button.
    for (const char* form : {"Robot", "Car", "Leopard", "Bike", "Heli", "Plane"})
        buttons.push_back(group + "Forms/" + form);
    for (const char* other : {"WeaponSwitch", "WeaponFire", "Ground/TakeOff", "Attack/robot/Rocket",
                              "Attack/robot/Jump", "Attack/robot/kick"})
        buttons.push_back(group + other);
    std::vector<Vec2> spots;
    // Gives the object that would receive a press at the spot, taken as the first hit, or null
    // where nothing is hit.
    auto topmostAt = [&](Vec2 spot) {
        const auto hits = ui.RaycastAll(spot);
        return hits.empty() ? nullptr : hits.front().gameObject;
    };
    // The centres are collected while the robot is live, because the buttons leave the screen
    // later. Checking that each button is topmost at its own centre shows that the spot is a valid
    // probe.
    for (const std::string& path : buttons) {
        const auto rect = ui.ScreenRect(level.Find(path));
        ASSERT_TRUE(rect) << path << " is not on screen";
        spots.push_back(rect->center());
        EXPECT_EQ(topmostAt(spots.back()), &level.Find(path)) << path;
    }

    level.Click("robot/Shape Buttons/Dragon");
    level.Run(2.5);
    ASSERT_TRUE(level.Find("Shapes/Dragon").activeSelf());
    EXPECT_TRUE(level.Find("Canvas/Controls/Joystick").activeInHierarchy()) << "the dragon's stick";
    // The shape's camera paints the whole picture: the follow camera under it is not drawn.
    const auto& shapeCamera =
        level.Find("Shapes/Shape Controls/Free Look/Camera").Require<Camera>();
    EXPECT_EQ(shapeCamera.clearFlags, CameraClearFlags::SolidColor);
    EXPECT_GT(shapeCamera.depth, level.Find("Main Camera").Require<Camera>().depth);
    // Both checks are needed: a button may be neither active in the hierarchy nor the thing that a
    // press at its old place would reach.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_FALSE(level.Find(buttons[i]).activeInHierarchy()) << buttons[i];
        EXPECT_NE(topmostAt(spots[i]), &level.Find(buttons[i])) << buttons[i];
    }
    // A tap where the car's button stood changes nothing.
    ui.PointerDown(spots[1]);
    // Pressing by position lets the UI choose the receiver, as a finger would. The 3 seconds that
    // follow are longer than the 2.6 in which the same tap brings out the car at the end of this
    // test.
    ui.PointerUp(spots[1]);
    level.Run(3);
    EXPECT_FALSE(level.Find("car").activeSelf());
    EXPECT_FALSE(level.Find("robot").activeSelf());
    EXPECT_TRUE(level.Find("Shapes/Dragon").activeSelf());

    level.Click("Shapes/Shape Controls/Shape Canvas/Back");
    level.Run(2.5);
    ASSERT_TRUE(level.Find("robot").activeSelf());
    // The robot first settles where the generic model stood; the form row shows only while it
    // is on the ground.
    level.Run(1);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(topmostAt(spots[i]), &level.Find(buttons[i])) << buttons[i];
    // The same tap at the same spot now has to work, which shows that the earlier one failed
    // because of the hidden button and not because of a wrong position.
    ui.PointerDown(spots[1]);
    ui.PointerUp(spots[1]);
    level.Run(2.6);
    EXPECT_TRUE(level.Find("car").activeSelf()) << "the robot's buttons work again";
    EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
}

// Samples the whole round trip every 0.02 seconds and then judges the recording, so a single frame
// with two models, none, or an early retarget is caught.
TEST(ShippedLevelForms, EachChangeShowsTheModelForItsClipThenCompletesOnceWithTheNewShape) {
    PlayedLevel level;
    GameObject& robot = level.Find("robot");
    GameObject& generic = level.Find(kGenericModel);
    GameObject& dragon = level.Find("Shapes/Dragon");
    auto& police = level.Find("Police Spawner").Require<game::PoliceAISpawner>();
    struct Frame {
        bool robot, generic, dragon;
        GameObject* target;
    };
    std::vector<Frame> frames;
    // Also called right after each click, before any time runs, so the moment of the switch is
    // part of the recording. With 150 samples of 0.02 seconds per direction, each change gets 3
    // seconds.
    auto record = [&] {
        frames.push_back({robot.activeSelf(), generic.activeSelf(), dragon.activeSelf(),
                          police.Target.TryGet()});
    };
    level.Click("robot/Shape Buttons/Dragon");
    record();
    for (int i = 0; i < 150; ++i) {
        level.Run(0.02);
        record();
    }
    level.Click("Shapes/Shape Controls/Shape Canvas/Back");
    record();
    for (int i = 0; i < 150; ++i) {
        level.Run(0.02);
        record();
    }
    // Exactly one of the robot, the model and the shape is on screen in every frame.
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].robot + frames[i].generic + frames[i].dragon, 1) << "frame " << i;
    // The model shows twice, each time for as long as its clip plays.
    std::vector<int> shown;
    // Measures each unbroken run of model frames: a run's first frame adds a counter and every
    // frame of it counts up. Flags 0, 1, 1, 0, 1 would give the lengths 2 and 1.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].generic && (i == 0 || !frames[i - 1].generic)) shown.push_back(0);
        if (frames[i].generic) ++shown.back();
    }
    auto& library = level.world->Get<AnimatorLibrary>();
    // Turns the clip length into a number of samples, so a clip of 2 seconds would be 100 frames.
    // Rounding keeps a quotient such as 99.9999 from becoming 99, and the checks below allow two
    // frames either way.
    const int toShape =
        static_cast<int>(std::lround(library.LoadClip(kGenericToShape)->length / 0.02));
    const int toRobot =
        static_cast<int>(std::lround(library.LoadClip(kGenericToRobot)->length / 0.02));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NEAR(shown[0], toShape, 2);
    EXPECT_NEAR(shown[1], toRobot, 2);
    // The spawners follow each completed change once: the dragon, then the robot.
    std::vector<GameObject*> targets;
    // Drops repeats that follow each other, so robot, robot, dragon, dragon, robot becomes robot,
    // dragon, robot. A spawner that flickered between targets would leave extra entries.
    for (const Frame& f : frames)
        if (targets.empty() || targets.back() != f.target) targets.push_back(f.target);
    EXPECT_EQ(targets, (std::vector<GameObject*>{&robot, &dragon, &robot}));
    // On the first frame with a new target the model must already be gone, which ties the retarget
    // to the end of the clip and not to the click.
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (frames[i].target != frames[i - 1].target) {
            EXPECT_FALSE(frames[i].generic) << "retargeted at frame " << i << " before the end";
        }
    }
    EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
}

TEST(ShippedLevelForms, TheDragonsFireBreathsAreRemovedOnceTheirFlamesAreOut) {
    PlayedLevel level;
    level.Click("robot/Shape Buttons/Dragon");
    level.Run(2.5);
    // Counts the breath objects in the scene by exact name, so copies that were left behind show
    // up in the number.
    auto copies = [&] {
        int n = 0;
        level.world->scene().ForEachObject([&](GameObject& o) {
            if (o.name() == "DragonFire") ++n;
        });
        return n;
    };
    int most = 0;
    for (int i = 0; i < 20; ++i) {
        level.Click("Shapes/Shape Controls/Shape Canvas/Bite");
        // Counted straight after the click, before time runs, so the newest breath is included in
        // the peak.
        most = std::max(most, copies());
        level.Run(0.3);
    }
    EXPECT_GE(most, 2);  // breaths overlap...
    EXPECT_LE(most, 5);  // ...but twenty in six seconds do not pile up
    // Together with the loop's last 0.3 seconds this makes the final breath 1.8 seconds old, by
    // which time it must be gone.
    level.Run(1.5);
    EXPECT_EQ(copies(), 0);
}

}  // namespace

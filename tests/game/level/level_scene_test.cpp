// The shipped level scene "prewscenenew" as the program loads it: it loads clean, holds what the
// game's rules ask of it, and every panel button does what its caption says.
// Index: Level, the fixture; the scene's content (load, traffic, destructibles, markers); Spawn
// per mode and level; the level flow (play group, pause, locks, rockets, touch controls,
// camera); LevelComplete and the failed panel; the timed break; KickedCar; the health bar.
#include <gtest/gtest.h>

#include <ostream>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/packages/FollowCamera.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/enemies/DamageManager.h"
#include "game/level/GameManager.h"
#include "game/level/Manager.h"
#include "game/player/MyThirdPersonUserControl.h"
#include "game/state/Globalscript.h"

#include "ShippedLevel.h"

namespace {

using engine::GameObject;
using engine::LogLevel;

// One frame of the normal test rate, a fiftieth of a second, for the test that must advance by
// exactly one frame.
constexpr float kFrame = game_testing::ShippedLevel::kFrame;

// The shipped level in game mode `mood`, game mode 1's level `level` (the spawner's marker
// index follows it in every mode) and robot `robot`.
class Level : public game_testing::ShippedLevel {
public:
    // The arguments run mood, robot, level, while the cases below read mood, robot, level too;
    // keep the order, since all three are ints and a swap would compile. The play option is left
    // unset here, so a test must call Start or press a play button before game time runs on.
    explicit Level(int mood = 1, int robot = 0, int level = 1)
        : ShippedLevel({.mood = mood, .robot = robot, .level = level}) {}

    // The score checker's target of game mode 1, level 1, met as contacts would meet it.
    void Win() {
        // Writing the checker's counter directly replaces 150 points of contacts. The checker then
        // needs running frames to notice it, and 3.5 s is long enough for the complete panel to be
        // up, so the level must already be in play.
        game::Manager::instance->completetete = 150;
        Run(3.5);
    }
    // The reference leads to the device's live history, which grows as the level runs and lasts no
    // longer than the world. The device pointer is used unchecked, so the mixer must be running on
    // its silent device.
    const std::deque<engine::PlayRecord>& Played() {
        return world->Get<engine::AudioMixer>().silentDevice()->history();
    }
    // Clip and object must match in the same record, so the right sound on the wrong source does
    // not pass. The search covers the whole history and says nothing of when or how often the clip
    // was played.
    bool PlayedOn(const std::string& clip, const std::string& object) {
        for (const engine::PlayRecord& r : Played())
            if (r.clip == clip && r.object == object) return true;
        return false;
    }
};

// Turns a position into text for failure messages, where the numbers show how far off an object
// ended up.
std::string V(const engine::Vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           ")";
}

// Objects of the scene carrying a component of class `name`.
int CountWith(Level& level, const std::string& name) {
    // An unregistered class gives -1 rather than 0, so a misspelt name can be told from a class
    // that no object carries. Otherwise an object counts once, however many components of the
    // class it has.
    const engine::ClassInfo* type = level.world->classes().Find(name);
    if (!type) return -1;
    int n = 0;
    level.world->scene().ForEachObject(
        [&](GameObject& o) { n += o.GetComponent(*type) != nullptr; });
    return n;
}

TEST(LevelScene, LoadsAsBuildIndex3AndPlaysWithoutAWarning) {
    Level level;
    EXPECT_EQ(level.scene(), "prewscenenew");
    EXPECT_EQ(level.world->scene().buildIndex(), 3);
    level.Start();
    level.Run(5);
    // The message after << is built only when the check fails, so front() is not reached while the
    // list is empty. The same pattern closes many tests below.
    EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
    EXPECT_EQ(level.timeScale(), 1);
}

TEST(LevelScene, TrafficDrivesItsLoopsAndCiviliansWalkTheirs) {
    Level level;
    level.Start();
    // Start positions are kept as copies, so the later frames cannot change them.
    const engine::Vec3 car = level.Find("Traffic/Cars/Car 0").transform().position();
    const engine::Vec3 walker = level.Find("Civilians/People/Civilian 0").transform().position();
    level.Run(4);
    // The distance is a straight line between two moments, not the length driven: more than 20 m
    // in 4 s needs an average above 5 m/s even after the bends of a loop.
    EXPECT_GT(glm::distance(level.Find("Traffic/Cars/Car 0").transform().position(), car), 20);
    const engine::Vec3 now = level.Find("Civilians/People/Civilian 0").transform().position();
    EXPECT_GT(glm::distance(now, walker), 5) << V(walker) << " to " << V(now);
    EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
}

TEST(LevelScene, HoldsEveryDestructibleClassAndEnoughForTheLastLevelOfGameMode1) {
    Level level;
    int scoring = 0;
    // These classes add up to the scoring total checked at the end, whereas those of the second
    // list need just one object each. An object carrying two of the names counts under both.
    for (const char* cls : {"Tree", "Tree1", "corn", "MetalFence", "WoodFence", "StreetLightpole",
                            "wallHited", "Box", "Barrel", "Cars", "Building", "Building1"}) {
        const int n = CountWith(level, cls);
        EXPECT_GT(n, 0) << cls;
        scoring += n;
    }
    for (const char* cls :
         {"Electricitypole", "Busstop", "Embralla", "GasPipeline", "Building2", "NavMeshMovement",
          "TrafficLane", "TrafficCar", "AudioScript", "env_inst"}) {
        EXPECT_GT(CountWith(level, cls), 0) << cls;
    }
    EXPECT_GE(scoring, 2500);
}

TEST(LevelScene, HasAMarkerPerLevelInEverySpawnArrayAndTheFiveFormsAllOff) {
    Level level;
    for (const char* array :
         {"SpawnPoint", "spawnpoint2", "spawnpoint3", "spawn2", "spawn4", "spawn5"}) {
        GameObject& group = level.Find(std::string("SpawnPoints/") + array);
        EXPECT_EQ(group.transform().childCount(), 10) << array;
        // The markers are looked up by number because the spawner's index follows the level from 1
        // to 10. Find throws for a path that does not exist, so a gap in the numbering fails here
        // even when the child count is right.
        for (int n = 1; n <= 10; ++n)
            EXPECT_NO_THROW(
                level.Find("SpawnPoints/" + std::string(array) + "/" + std::to_string(n)));
    }
    for (const char* form : {"robot", "car", "bike", "helicopter", "plane"}) {
        GameObject& o = level.Find(std::string("") + form);
        EXPECT_EQ(o.tag(), "Player") << form;
        EXPECT_FALSE(o.activeSelf()) << form << ": the spawner switches the selected one on";
    }
}

// One spawn to check. The mode and the robot together choose the marker array and the level
// chooses the marker in it: in mode 2, robot 1 starts at spawnpoint2, but robot 2 at level 6
// starts at spawn5/6.
struct SpawnCase {
    const char* name;
    int mood, robot, level;
    const char* marker;
    const char* form;
    const char* attack;  // the attack set shown
    bool formButtons;    // the spawner's "gori": robots 0 and 1 (the ground vehicle's stay)
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const SpawnCase& c, std::ostream* os) {
    *os << c.name;
}

class Spawn : public testing::TestWithParam<SpawnCase> {};

TEST_P(Spawn, TheSelectedRobotStandsAtItsModesMarkerFollowedByTheCamera) {
    const SpawnCase c = GetParam();
    Level level(c.mood, c.robot, c.level);
    // A few frames let the spawner switch on and place the robot while the opening is still
    // running, before physics or a player can carry it away from the marker.
    level.Run(0.1);
    const std::string form = std::string("") + c.form;
    EXPECT_TRUE(level.Shown(form));
    // Summing the bools proves that exactly one form is live, which the check of the expected form
    // alone would miss if a second one had stayed on.
    int shown = 0;
    for (const char* each : {"robot", "car", "bike", "helicopter", "plane"})
        shown += level.Shown(std::string("") + each);
    EXPECT_EQ(shown, 1);
    const engine::Vec3 at = level.Find(form).transform().position();
    const engine::Vec3 marker = level.Find(c.marker).transform().position();
    // Half a metre leaves room for the form to settle on the ground during those first frames.
    EXPECT_LT(glm::distance(at, marker), 0.5f) << V(at) << " vs " << V(marker);
    auto* follow = level.Find("Main Camera").GetComponent<engine::FollowCamera>();
    // Addresses are compared, so the camera must follow the marker child of the selected form and
    // not merely an object at the same place.
    EXPECT_EQ(follow->target.TryGet(), &level.Find(form + "/CameraTarget").transform());
    // Under the mission panel the controls wait hidden; the attack set is switched on in them.
    EXPECT_TRUE(
        level.Find(std::string("Canvas/Controls/Robot Buttons/Attack/") + c.attack).activeSelf());
    // The walking robot's context buttons take the form buttons away while it is off the
    // ground, so only the other forms show the spawner's choice alone.
    if (c.robot != 0) {
        EXPECT_EQ(level.Find("Canvas/Controls/Robot Buttons/Forms").activeSelf(), c.formButtons);
    }
    EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
}

// The cases cover the three modes and the five forms, but not each pairing. The last argument
// names the test by its case; googletest needs such names to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    LevelScene, Spawn,
    testing::Values(
        SpawnCase{"Mode1Robot0", 1, 0, 1, "SpawnPoints/SpawnPoint/1", "robot", "robot", true},
        SpawnCase{"Mode1Level4Robot3", 1, 3, 4, "SpawnPoints/spawn2/4", "helicopter", "helicopter",
                  false},
        SpawnCase{"Mode2Robot1", 2, 1, 1, "SpawnPoints/spawnpoint2/1", "car", "car", true},
        SpawnCase{"Mode2Robot2", 2, 2, 6, "SpawnPoints/spawn5/6", "bike", "bike", false},
        SpawnCase{"Mode3Robot0", 3, 0, 1, "SpawnPoints/spawnpoint3/1", "robot", "robot", true},
        SpawnCase{"Mode3Robot4", 3, 4, 9, "SpawnPoints/spawn2/9", "plane", "plane", false}),
    [](const testing::TestParamInfo<SpawnCase>& info) { return std::string(info.param.name); });

TEST(LevelScene, OnlyGameMode3ShowsItsTargetLine) {
    for (int mood : {1, 2, 3}) {
        Level level(mood, 0, 1);
        level.Run(0.1);
        // The object's own switch is read here, so the result does not depend on whether its
        // parents are shown yet.
        EXPECT_EQ(level.Find("Canvas/Targets").activeSelf(), mood == 3) << "game mode " << mood;
    }
}

TEST(LevelScene, WaitsBehindThePlayGroupAndReadingTheMissionLetsItType) {
    Level level;
    // One second is past the opening freeze at 0.5 s, so the level now waits for a button.
    level.Run(1);
    EXPECT_EQ(level.timeScale(), 0);
    EXPECT_FALSE(level.Shown("Canvas/Controls"));
    // Read restarts game time but keeps the mission panel open, unlike Start, which closes it and
    // brings the controls.
    level.Click("Canvas/Statement/PlayButton/Read");
    EXPECT_EQ(level.timeScale(), 1);
    // The 68 characters at a tenth of a second take 6.8 s, so 7 s is just enough even if none had
    // been typed before.
    level.Run(7);
    const std::string typed =
        level.Find("Canvas/Statement/MissionText").GetComponent<engine::Text>()->text;
    EXPECT_EQ(typed, "Get started! Destroy buildings and get 150 points to clear the level");
    level.Click("Canvas/Statement/PlayButton/Start");
    EXPECT_FALSE(level.Shown("Canvas/Statement"));
    EXPECT_TRUE(level.Shown("Canvas/Controls"));
    EXPECT_TRUE(level.Shown("Canvas/PauseButton"));
}

TEST(LevelScene, PauseButtonAndPausePanelButtons) {
    Level level;
    level.Start();
    level.Click("Canvas/PauseButton");
    EXPECT_TRUE(level.Shown("Canvas/PausePanel"));
    EXPECT_FALSE(level.Shown("Canvas/Controls"));
    EXPECT_EQ(level.timeScale(), 0);
    level.Click("Canvas/PausePanel/Resume");
    EXPECT_FALSE(level.Shown("Canvas/PausePanel"));
    EXPECT_TRUE(level.Shown("Canvas/Controls"));
    EXPECT_TRUE(level.Shown("Canvas/PauseButton"));
    EXPECT_EQ(level.timeScale(), 1);

    level.Click("Canvas/PauseButton");
    level.Click("Canvas/PausePanel/Restart");
    // The old and the new scene share this name, so the name alone proves no reload. The mission
    // panel does: Start had hidden it, and a fresh copy shows it again. The time scale of 1 also
    // shows that the pause was not carried over.
    level.RunUntilScene("prewscenenew");
    EXPECT_TRUE(level.Shown("Canvas/Statement"));  // a fresh copy of the level
    EXPECT_EQ(level.timeScale(), 1);

    // The reloaded copy is back at its opening, so it has to be started again before its pause
    // button can be used.
    level.Start();
    level.Click("Canvas/PauseButton");
    level.Click("Canvas/PausePanel/Main");
    level.RunUntilScene("robotselection");
    EXPECT_EQ(level.scene(), "robotselection");
    EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
}

TEST(LevelScene, EscapeOpensAndClosesThePausePanelOnlyWhileThereIsOne) {
    Level level;
    level.Run(1);
    // Escape must be ignored while the mission panel holds the level, or a pause panel would open
    // over it and resuming would start play early.
    level.Key(engine::Key::Escape);  // before play: nothing to pause
    EXPECT_FALSE(level.Shown("Canvas/PausePanel"));
    level.Click("Canvas/Statement/PlayButton/Start");
    level.Key(engine::Key::Escape);
    EXPECT_TRUE(level.Shown("Canvas/PausePanel"));
    EXPECT_EQ(level.timeScale(), 0);
    level.Key(engine::Key::Escape);
    EXPECT_FALSE(level.Shown("Canvas/PausePanel"));
    EXPECT_TRUE(level.Shown("Canvas/Controls"));
    EXPECT_EQ(level.timeScale(), 1);
    // Winning needs running game time, which the Escape just before has restored.
    level.Win();
    level.Key(engine::Key::Escape);  // the level-complete panel is up: no pause over it
    EXPECT_FALSE(level.Shown("Canvas/PausePanel"));
    EXPECT_TRUE(level.Shown("Canvas/CompletePanel"));
}

// The walking robot's keys: what it would do once play runs again.
game::MyThirdPersonUserControl& Walker(Level& level) {
    game::MyThirdPersonUserControl* walker = nullptr;
    level.world->scene().ForEachObject([&](GameObject& o) {
        if (auto* c = o.GetComponent<game::MyThirdPersonUserControl>(); c && o.activeInHierarchy())
            walker = c;
    });
    if (!walker) throw std::runtime_error("no live walking robot");
    return *walker;
}

TEST(LevelScene, UnderEachPanelTheRobotsKeysDoNothing) {
    // Pairs a panel with the steps that open it from a freshly loaded level, so the same key
    // checks run under each of them.
    struct Case {
        const char* panel;
        std::function<void(Level&)> open;
    };
    const Case cases[] = {
        {"Canvas/Statement", [](Level& l) { l.Run(1); }},
        {"Canvas/PausePanel",
         [](Level& l) {
             l.Start();
             l.Key(engine::Key::Escape);
         }},
        {"Canvas/PausePanel/SettingsPanel",
         [](Level& l) {
             l.Start();
             l.Click("Canvas/PauseButton");
             l.Click("Canvas/PausePanel/Settings");
         }},
        {"Canvas/CompletePanel",
         [](Level& l) {
             l.Start();
             l.Win();
         }},
    };
    for (const Case& c : cases) {
        Level level;
        c.open(level);
        // An assertion that stops the test: with the panel closed, the keys would be read in
        // normal play and the checks below would prove nothing.
        ASSERT_TRUE(level.Shown(c.panel)) << c.panel;
        level.Key(engine::Key::Space);
        level.Key(engine::Key::C);
        auto& input = level.world->Get<engine::Input>();
        // Shift is fed as a press without a release, because sprinting depends on the key being
        // held and must be refused while it is still down.
        input.Feed(engine::InputEvent::KeyDown(engine::Key::LeftShift));
        // The walker needs frames in which it could have reacted; checked at once, the flags would
        // be false in any case.
        level.Run(0.1);
        EXPECT_FALSE(Walker(level).m_Jump) << c.panel;
        EXPECT_FALSE(Walker(level).crouch) << c.panel;
        EXPECT_FALSE(Walker(level).sprint) << c.panel;
    }
}

TEST(LevelScene, EscapeClosesOnlyTheTopScreenOverThePausePanel) {
    for (const char* screen : {"Settings", "ControlsScreen"}) {
        Level level;
        level.Start();
        level.Key(engine::Key::Escape);
        level.Click(std::string("Canvas/PausePanel/") + screen);
        // The button and the panel it opens have different names: Settings opens SettingsPanel,
        // and ControlsScreen opens ControlsPanel.
        const std::string opened =
            std::string("Canvas/PausePanel/") +
            (std::string(screen) == "Settings" ? "SettingsPanel" : "ControlsPanel");
        ASSERT_TRUE(level.Shown(opened));
        // Escape works from the top down, one layer per press: the first closes the inner screen
        // with time still at 0, the second closes the pause panel and lets time run.
        level.Key(engine::Key::Escape);
        EXPECT_FALSE(level.Shown(opened)) << screen;
        EXPECT_TRUE(level.Shown("Canvas/PausePanel")) << screen << ": the pause panel stays";
        EXPECT_EQ(level.timeScale(), 0) << screen;
        level.Key(engine::Key::Escape);
        EXPECT_FALSE(level.Shown("Canvas/PausePanel")) << screen;
        EXPECT_EQ(level.timeScale(), 1) << screen;
    }
}

TEST(LevelScene, LockedFormButtonsShowTheirHintForTwoSeconds) {
    Level level;
    level.Start();
    // A new game stands at level 1, below the levels 3 and 2 that these two forms ask for, so both
    // presses must end in a hint.
    level.Click("Canvas/Controls/Robot Buttons/Forms/Bike");
    ASSERT_TRUE(level.Shown("Canvas/LockText"));
    EXPECT_EQ(level.Find("Canvas/LockText").GetComponent<engine::Text>()->text,
              "Will be unlocked at level 3");
    // Just over the two seconds of the hint. The second button is pressed after the first hint has
    // gone, so its text cannot be a leftover.
    level.Run(2.1);
    EXPECT_FALSE(level.Shown("Canvas/LockText"));
    level.Click("Canvas/Controls/Robot Buttons/Forms/Leopard");
    EXPECT_EQ(level.Find("Canvas/LockText").GetComponent<engine::Text>()->text,
              "Will be unlocked at level 2");
}

TEST(LevelScene, TheRocketButtonFiresFromTheRobotsNozzle) {
    Level level;
    level.Start();
    // The muzzle position is taken before the shot, since the distance flown is measured from it.
    const engine::Vec3 nozzle = level.Find("robot/rocketnozzle").transform().position();
    level.Click("Canvas/Controls/Robot Buttons/Attack/robot/Rocket");
    GameObject* rocket = nullptr;
    // A fired rocket is a root object of the scene and not a child of the robot, so it does not
    // turn or move with the robot after launch.
    for (GameObject* root : level.world->scene().roots())
        if (root->name() == "Rocket") rocket = root;
    ASSERT_NE(rocket, nullptr);
    level.Run(0.2);
    const engine::Vec3 forward = level.Find("robot").transform().forward();
    // The dot product measures the flight along the robot's facing, so sideways or upward drift
    // adds nothing. More than 8 m in 0.2 s means over 40 m/s forwards.
    EXPECT_GT(glm::dot(rocket->transform().position() - nozzle, forward), 8);
    EXPECT_TRUE(level.PlayedOn("gas_cylinder", "robot/rocketnozzle"));
}

// A finger on the screen: the stick at the bottom left steers, the walking robot's buttons at
// the bottom right are its named buttons.
TEST(LevelScene, TheTouchControlsSetTheNamedAxesAndButtons) {
    Level level;
    auto& input = level.world->Get<engine::Input>();
    // Input and UI get the same size, because pointer positions fed to the one are taken from
    // rectangles computed by the other.
    input.SetScreenSize(1280, 720);
    auto& ui = level.world->Get<engine::UISystem>();
    ui.SetScreenSize(1280, 720);
    level.Start();
    const auto stick = ui.ScreenRect(level.Find("Canvas/Controls/Joystick"));
    const auto jump = ui.ScreenRect(level.Find("Canvas/Controls/Robot Buttons/Attack/robot/Jump"));
    // ScreenRect gives an empty result for something without a place on screen, so both must be
    // checked before they are dereferenced.
    ASSERT_TRUE(stick && jump);
    // 640 is the middle of the 1280 pixel screen; the whole stick must lie to the left of it and
    // JUMP must begin to the right.
    EXPECT_LT(stick->xMax(), 640) << "the move stick is on the left";
    EXPECT_GT(jump->x, 640) << "the actions are on the right";
    // The pointer is moved before it is pressed, so the press lands on the stick and captures it.
    // The later move then counts as a drag.
    input.Feed(engine::InputEvent::PointerMove(stick->center()));
    input.Feed(engine::InputEvent::PointerDown(0));
    level.Run(0.1);
    input.Feed(
        engine::InputEvent::PointerMove(stick->center() + engine::Vec2(80, 0)));  // its reach
    level.Run(0.1);
    EXPECT_GT(input.GetAxis("Horizontal"), 0.9f);
    EXPECT_NEAR(input.GetAxis("Vertical"), 0, 0.05f);
    // Letting go must bring the axis back to exactly 0, or the robot would walk on without a
    // finger on the screen.
    input.Feed(engine::InputEvent::PointerUp(0));
    level.Run(0.1);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);

    input.Feed(engine::InputEvent::PointerMove(jump->center()));
    input.Feed(engine::InputEvent::PointerDown(0));
    level.Run(0.1);
    EXPECT_TRUE(input.GetButton("Jump"));
    // A neighbouring action is checked as well, to show that the press reaches its own named
    // button and not the whole group.
    EXPECT_FALSE(input.GetButton("kick"));
    input.Feed(engine::InputEvent::PointerUp(0));
    level.Run(0.1);
    EXPECT_FALSE(input.GetButton("Jump"));
}

TEST(LevelScene, CameraButtonTurnsTheFollowCameraAQuarter) {
    Level level;
    level.Start();
    level.Click("Canvas/CameraButton");
    EXPECT_EQ(level.Find("Main Camera").GetComponent<engine::FollowCamera>()->headingOffset, 90);
}

// A button of the complete panel with the scene it leads to. The saves flag chooses between two
// sets of expected numbers: progress written, or the store and the level left as they were.
struct CompleteCase {
    const char* button;
    const char* scene;  // loaded by the button
    bool saves;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const CompleteCase& c, std::ostream* os) {
    *os << c.button;
}

class LevelComplete : public testing::TestWithParam<CompleteCase> {};

TEST_P(LevelComplete, ButtonsPlayTheirSoundOnTheirOwnSourceSaveAndLeave) {
    const CompleteCase c = GetParam();
    Level level;
    level.Start();
    game::Globalscript::Score = 37.5f;
    level.Win();
    ASSERT_TRUE(level.Shown("Canvas/CompletePanel"));
    EXPECT_FALSE(level.Shown("Canvas/Controls"));
    level.Click(std::string("Canvas/CompletePanel/") + c.button);
    // The click sound is looked for before the scene is left, on the object that carries the
    // panel's own source and not on the camera.
    EXPECT_TRUE(level.PlayedOn("button_click", "Level Rules"));
    level.RunUntilScene(c.scene);
    EXPECT_EQ(level.scene(), c.scene);
    // From a new game a win raises level 1 to 2 and the unlock index from 0 to 1, and the score of
    // 37.5 is saved as 37. Restart must leave 0, 0 and level 1.
    EXPECT_EQ(level.store->GetInt("Unlocked", 0), c.saves ? 1 : 0);
    EXPECT_EQ(level.store->GetInt("Score", 0), c.saves ? 37 : 0);
    EXPECT_EQ(game::Globalscript::currentlevel, c.saves ? 2 : 1);
    EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
}

// Main leads to the main menu here, whereas the Main buttons of the pause and failed panels lead
// to the robot selection.
INSTANTIATE_TEST_SUITE_P(LevelScene, LevelComplete,
                         testing::Values(CompleteCase{"Next", "robotselection", true},
                                         CompleteCase{"Main", "mainmenu", true},
                                         CompleteCase{"Restart", "prewscenenew", false}),
                         [](const testing::TestParamInfo<CompleteCase>& info) {
                             return std::string(info.param.button);
                         });

TEST(LevelScene, TheSuccessDialogPlaysOnTheMainCamerasSource) {
    Level level;
    level.Start();
    // This reaches the same panel as Win but through GameManager, whose sound comes from the
    // camera's source.
    game::GameManager::instance->OnSuccess();
    EXPECT_TRUE(level.Shown("Canvas/CompletePanel"));
    EXPECT_TRUE(level.PlayedOn("level_complete", "Main Camera"));
    EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
}

TEST(LevelScene, FailedPanelButtons) {
    Level level;
    level.Start();
    // What the robot's death step does: the controls go, the failure panel comes.
    game::Manager::instance->ClearUI();
    // The panel is switched on by hand, so the test covers its buttons without having to play a
    // death.
    level.Find("Canvas/FailedPanel").SetActive(true);
    level.Click("Canvas/FailedPanel/Restart");
    level.RunUntilScene("prewscenenew");
    EXPECT_TRUE(level.Shown("Canvas/Statement"));
    EXPECT_FALSE(level.Shown("Canvas/FailedPanel"));

    level.Start();
    level.Find("Canvas/FailedPanel").SetActive(true);
    level.Click("Canvas/FailedPanel/Main");
    level.RunUntilScene("robotselection");
    EXPECT_EQ(level.scene(), "robotselection");
    // Leaving after a failure must not unlock a level, unlike the Main button of the complete
    // panel.
    EXPECT_EQ(level.store->GetInt("Unlocked", 0), 0);
}

TEST(LevelScene, TimedBreakCountsDownThenTheRatingPromptAndTheAdPanelCloseBackToPlay) {
    Level level;
    level.store->SetInt("Break", 3);
    // A delay of 8 s instead of the scene's own keeps the test short. It is set before play
    // starts, and the five-second countdown then begins at 3 s.
    game::GameManager::instance->TimeDelay = 8;
    level.Start();
    level.Run(4);
    EXPECT_TRUE(level.Shown("Canvas/Timer"));
    // 4 + 5 = 9 s of play is past the delay of 8. The stored 3 becomes the fourth break, so the
    // rating prompt comes instead of the ad panel.
    level.Run(5);
    ASSERT_TRUE(level.Shown("Canvas/Rate"));
    EXPECT_EQ(level.timeScale(), 0);
    EXPECT_FALSE(level.Shown("Canvas/Controls"));
    level.Click("Canvas/Rate/Later");
    EXPECT_FALSE(level.Shown("Canvas/Rate"));
    ASSERT_TRUE(level.Shown("Canvas/CAdd"));
    level.Click("Canvas/CAdd/Close");
    EXPECT_FALSE(level.Shown("Canvas/CAdd"));
    EXPECT_TRUE(level.Shown("Canvas/Controls"));
    EXPECT_TRUE(level.Shown("Canvas/PauseButton"));
    EXPECT_EQ(level.timeScale(), 1);

    // A stored 8 makes the next break the ninth. One prompt has been seen so far, which still
    // allows another, and 9 s covers a complete new delay of 8.
    level.store->SetInt("Break", 8);
    level.Run(9);
    ASSERT_TRUE(level.Shown("Canvas/Rate"));
    level.Click("Canvas/Rate/RateNow");
    EXPECT_FALSE(level.Shown("Canvas/Rate"));
    EXPECT_EQ(level.store->GetInt("Rate Seen", 0), 5);
    // Rating goes straight back to play, without the ad panel that follows Later.
    EXPECT_EQ(level.timeScale(), 1);
    EXPECT_TRUE(level.Problems().empty()) << level.Problems().front();
}

// A kick direction with the range of ground distance it may give. The lower bound catches a kick
// that barely moves the car, and the upper bound one that throws it too far.
struct KickCase {
    const char* name;
    engine::Vec3 direction;
    float least, most;  // metres travelled on the ground
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const KickCase& c, std::ostream* os) {
    *os << c.name;
}

class KickedCar : public testing::TestWithParam<KickCase> {};

// A parked car on the west side of the ring road, kicked as the robot's kick box kicks a traffic
// car (150 000 000 N along the kick and 1 750 000 N up, for one physics step): it goes tens of
// metres down the open road, and kicked towards the map's edge it stays on the map.
TEST_P(KickedCar, TravelsTensOfMetresAndStaysOnTheMap) {
    const KickCase c = GetParam();
    Level level;
    level.Start();
    GameObject& car = level.Find("Traffic/Cars/Parked 3");
    auto* body = car.GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    const engine::Vec3 from = car.transform().position();
    // Guards the set-up: the car must stand near the western edge, otherwise the kick towards the
    // edge would test nothing.
    ASSERT_LT(from.x, -150);
    // A parked car is kinematic, and such a body does not answer to forces, so it is made dynamic
    // before the kick.
    body->SetIsKinematic(false);
    // One frame passes between the switch and the force, so the body is already simulated as
    // dynamic when the kick arrives.
    level.world->RunFrames(1, kFrame);
    body->AddForce(c.direction * 150000000.0f + engine::Vec3(0, 1750000.0f, 0));
    // Ten seconds give the car time to land and lose its speed, so the position measured is close
    // to where it ends up.
    level.Run(10);
    const engine::Vec3 to = car.transform().position();
    // Height is left out, so the upward part of the kick does not count as distance travelled.
    const float travelled = glm::length(engine::Vec3(to.x - from.x, 0, to.z - from.z));
    EXPECT_GE(travelled, c.least) << V(to);
    EXPECT_LE(travelled, c.most) << V(to);
    // The limits of 179 hold for both ground axes, and the height check catches a car that has
    // dropped through or off the ground inside them.
    EXPECT_LT(std::abs(to.x), 179) << V(to);
    EXPECT_LT(std::abs(to.z), 179) << V(to);
    EXPECT_GT(to.y, -0.5f) << V(to);
}

// Along the road the car has room for up to 90 m. Towards the edge it starts beyond -150 and must
// stop before -179, which leaves less than 29 m, so 25 is the most allowed.
INSTANTIATE_TEST_SUITE_P(LevelScene, KickedCar,
                         testing::Values(KickCase{"DownTheRingRoad", {0, 0, 1}, 15, 90},
                                         KickCase{"TowardsTheEdge", {-1, 0, 0}, 3, 25}),
                         [](const testing::TestParamInfo<KickCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

// The score bar's health bar is the walking robot's hit points: it drains as the robot is hit
// (game mode 2 shows it; game mode 1's score checker hides it).
TEST(LevelScene, TheHealthBarFollowsTheRobotsHitPoints) {
    Level level(2);
    level.Start();
    ASSERT_TRUE(level.Shown("Canvas/ScoreBar/Health"));
    auto& fill = *level.Find("Canvas/ScoreBar/Health/Fill").GetComponent<engine::Image>();
    EXPECT_FLOAT_EQ(fill.fillAmount(), 1);
    // 2500 points take a quarter of the bar, which puts the robot's full hit points at 10000. The
    // frames that follow let the bar pick up the new value.
    level.Find("robot").GetComponent<game::DamageManager>()->ApplyDamage(2500);
    level.Run(0.1);
    EXPECT_NEAR(fill.fillAmount(), 0.75f, 0.01f);
}

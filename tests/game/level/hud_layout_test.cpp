// The shipped level's HUD laid out as a player's screen shows it, at 16:9, 21:9 and 4:3: in every
// form of the robot, every robot's attack set, every game mode's extras and every panel, no two
// controls a thumb presses (buttons, held buttons, sticks) or readouts (score, minimap, target)
// overlap, and none reaches off the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/save/Store.h"
#include "engine/setup/Setup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/UISystem.h"
#include "game/GameClasses.h"
#include "game/GameSetup.h"
#include "game/frontend/GameBindings.h"
#include "game/state/Globalscript.h"

namespace {

using engine::GameObject;
using engine::Rect;

// Step length in seconds handed to the world for each frame. Run divides by it, so one simulated
// second is 50 frames, and changing it changes how many frames every wait in the tests takes.
constexpr float kFrame = 0.02f;

struct Screen {
    int width, height;
};
// The ratios work out at 1280/720 = 1.78, 1920/822 = 2.34 and 1024/768 = 1.33. ExpectClearLayout
// goes back to 1280 x 720 when it is done, so that is the size the play between two checks runs
// at.
constexpr Screen kScreens[] = {{1280, 720}, {1920, 822}, {1024, 768}};

// The HUD's pieces that show information without taking a press; each must stay clear of the
// controls too.
constexpr const char* kReadouts[] = {"Canvas/ScoreBar", "Canvas/ScoreBar/Health/Backdrop",
                                     "Canvas/Controls/Minimap", "Canvas/Targets", "Canvas/Timer"};

// One running level with its own world and its own progress store in a temporary folder. Tests
// drive it by pressing buttons and letting time pass, then hand it to ExpectClearLayout.
class HudLevel {
public:
    // The order matters: class-wide state is reset first, then the mode, robot and level number
    // are put in place, and only then is the scene loaded, so that objects starting up during the
    // load find the values this test asked for.
    HudLevel(int mood, int robot, int level) {
        std::random_device seed;
        // The random suffix gives each instance its own folder, so one test's saved progress does
        // not reach another and two runs on the same machine do not share progress.db.
        folder_ =
            std::filesystem::temp_directory_path() / ("mechtown-hud-" + std::to_string(seed()));
        std::filesystem::create_directories(folder_);
        game::ResetClassWideState();
        auto registry = std::make_shared<engine::ClassRegistry>();
        engine::RegisterEngineClasses(*registry);
        game::RegisterGameClasses(*registry);
        log.SetEchoLevel(engine::LogLevel::Error);
        engine::WorldSettings settings;
        settings.assetsDir = MECHTOWN_ASSETS_DIR;
        world = std::make_unique<engine::World>(registry, log, settings);
        engine::InstallEngine(*world, engine::EngineOptions{});
        game::InstallBindings(*world);
        engine::Store& store = world->Add(engine::Store::Open(folder_ / "progress.db", log));
        store.SetInt("mood", mood);
        store.SetInt("SelectedHorse", robot);
        // This value is static and outlives any one world, so it is set afresh for each HudLevel;
        // otherwise the level of the previous test would carry over.
        game::Globalscript::currentlevel = level;
        world->Get<engine::SceneManager>().LoadNow(3);
        Run(1);
    }
    ~HudLevel() {
        // The world holds the store that has progress.db open, so it goes before the folder is
        // deleted; some platforms refuse to remove a file still in use.
        world.reset();
        std::filesystem::remove_all(folder_);
    }
    // Adding 0.5 before the cast rounds to the nearest whole frame: 0.5 seconds gives 25 frames
    // and 2.6 seconds gives 130.
    void Run(double seconds) { world->RunFrames(static_cast<int>(seconds / kFrame + 0.5), kFrame); }
    GameObject& Find(const std::string& path) {
        GameObject* o = world->Find(path);
        // Throwing fails the test with the path named, where a null pointer would crash it.
        // Callers also use Find on hidden objects, to switch them on.
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    void Click(const std::string& path) {
        // A failed ASSERT returns from Click alone, so the calling test carries on and later
        // checks may fail as a consequence; the first failure is the one to read.
        ASSERT_TRUE(Find(path).activeInHierarchy()) << path << " is not on screen";
        Find(path).Require<engine::Button>().Click();
        // One frame lets the world react to the press before the caller looks at the screen or
        // presses something else.
        world->RunFrames(1, kFrame);
    }
    void Start() { Click("Canvas/Statement/PlayButton/Start"); }

    // Declared before the world, which is built with it, so that it is destroyed after the world.
    engine::Log log;
    std::unique_ptr<engine::World> world;

private:
    std::filesystem::path folder_;
};

bool Inside(const GameObject& part, const GameObject& whole) {
    // The walk starts at the part itself, so an object counts as inside itself.
    for (const engine::Transform* t = &part.transform(); t; t = t->parent())
        if (&t->gameObject() == &whole) return true;
    return false;
}

bool Pressable(GameObject& o) {
    // The first component found decides: an object whose Button is disabled or not interactable is
    // not pressable, whatever else it carries.
    if (auto* b = o.GetComponent<engine::Button>()) return b->enabled() && b->interactable;
    if (auto* h = o.GetComponent<engine::OnScreenButton>()) return h->enabled();
    if (auto* s = o.GetComponent<engine::OnScreenJoystick>()) return s->enabled();
    return false;
}

struct Piece {
    // Borrowed from the world and valid only while the object lives; pieces are gathered anew for
    // each screen size.
    GameObject* object;
    Rect rect;
};

// The modal panel on top, as a press in the middle of the screen finds it; null when none is up.
GameObject* TopModal(HudLevel& level) {
    auto& ui = level.world->Get<engine::UISystem>();
    const auto hits = ui.RaycastAll(
        {static_cast<float>(ui.screenWidth()) / 2, static_cast<float>(ui.screenHeight()) / 2});
    if (hits.empty()) return nullptr;
    // Only the frontmost hit is followed upwards, and the nearest ancestor with a ModalPanel wins,
    // so a panel nested in another yields the inner one.
    for (engine::Transform* t = &hits.front().gameObject->transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<engine::ModalPanel>()) return &t->gameObject();
    return nullptr;
}

// What the screen shows a player now: with a modal panel up, the panel on top and the controls
// in it; else every control and readout.
std::vector<Piece> ShownPieces(HudLevel& level) {
    auto& ui = level.world->Get<engine::UISystem>();
    GameObject* modal = TopModal(level);
    std::vector<Piece> pieces;
    auto add = [&](GameObject& o) {
        // An object without a screen rectangle is left out, which ExpectClearLayout reports if the
        // caller required it.
        if (std::optional<Rect> rect = ui.ScreenRect(o)) pieces.push_back({&o, *rect});
    };
    // The panel is a piece too, so that its own edges are tested against the screen and not just
    // those of its buttons.
    if (modal) add(*modal);
    level.world->scene().ForEachObject([&](GameObject& o) {
        if (o.activeInHierarchy() && Pressable(o) && (!modal || Inside(o, *modal))) add(o);
    });
    if (!modal) {
        for (const char* path : kReadouts) {
            // Find throws on a missing path, so a readout that is renamed in the level fails the
            // test instead of silently dropping out of it.
            GameObject& o = level.Find(path);
            if (o.activeInHierarchy()) add(o);
        }
    }
    return pieces;
}

bool Overlap(const Rect& a, const Rect& b) {
    constexpr float kTouch = 0.5f;  // shared edges and rounding are not an overlap
    // Both axes must overlap by more than kTouch. If a ends at x = 100 and b starts at 100, then
    // 100.5 < 100 is false and they merely touch; if b starts at 99, then 99.5 < 100 holds and the
    // y axis decides.
    return a.x + kTouch < b.xMax() && b.x + kTouch < a.xMax() && a.y + kTouch < b.yMax() &&
           b.y + kTouch < a.yMax();
}

std::string Describe(const Piece& p) {
    std::ostringstream out;
    out << p.object->Path() << " at (" << p.rect.x << ", " << p.rect.y << ") size " << p.rect.width
        << " x " << p.rect.height;
    return out.str();
}

// Lays the screen out at each aspect; `required` must be among what shows, so that a state
// that did not come about (a form that did not change) is not passed as clean.
void ExpectClearLayout(HudLevel& level, const std::string& state,
                       const std::vector<std::string>& required) {
    auto& ui = level.world->Get<engine::UISystem>();
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(state + " at " + std::to_string(screen.width) + " x " +
                     std::to_string(screen.height));
        // The size must be set before the pieces are gathered, since both their rectangles and the
        // point TopModal probes depend on it.
        ui.SetScreenSize(screen.width, screen.height);
        const std::vector<Piece> pieces = ShownPieces(level);
        for (const std::string& path : required) {
            GameObject& o = level.Find(path);
            bool found = false;
            for (const Piece& p : pieces)
                found = found || p.object == &o;
            EXPECT_TRUE(found) << path << " is not on screen";
        }
        const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Rect& r = pieces[i].rect;
            EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.xMax() <= w + 0.5f &&
                        r.yMax() <= h + 0.5f)
                << Describe(pieces[i]) << " reaches off the screen";
            for (std::size_t j = i + 1; j < pieces.size(); ++j) {
                // A piece lying within another by design is no clash, such as the health backdrop
                // in the score bar or a button in its panel. Both directions are tried because
                // either may come first in the list.
                if (Inside(*pieces[j].object, *pieces[i].object) ||
                    Inside(*pieces[i].object, *pieces[j].object))
                    continue;
                EXPECT_FALSE(Overlap(r, pieces[j].rect))
                    << Describe(pieces[i]) << " overlaps " << Describe(pieces[j]);
            }
        }
    }
    ui.SetScreenSize(1280, 720);
}

// The two prefixes below are built from this one at start-up, in order of declaration, so it has
// to stay above them.
const std::string kButtons = "Canvas/Controls/Robot Buttons/";
const std::string kForm = kButtons + "Form Controls/";
const std::string kWalking = kButtons + "Attack/robot/";

TEST(HudLayout, EachFormOfTheFirstRobotInTurn) {
    HudLevel level(1, 0, 1);
    ExpectClearLayout(level, "the mission panel", {"Canvas/Statement/PlayButton/Start"});
    level.Start();
    level.Run(0.5);
    ExpectClearLayout(level, "on foot",
                      {"Canvas/Controls/Joystick", kWalking + "Jump", kWalking + "Rocket",
                       kButtons + "Forms/Car", kButtons + "WeaponFire",
                       "robot/Shape Buttons/Dragon", "Canvas/PauseButton", "Canvas/ScoreBar"});
    // The context buttons a car in reach or in the hands brings, both at once for the layout.
    level.Find(kWalking + "CarPick").SetActive(true);
    level.Find(kWalking + "CarThrow").SetActive(true);
    ExpectClearLayout(level, "on foot beside a car", {kWalking + "CarPick", kWalking + "CarThrow"});
    // Hidden again so that the states that follow are laid out without them.
    level.Find(kWalking + "CarPick").SetActive(false);
    level.Find(kWalking + "CarThrow").SetActive(false);

    level.Click(kButtons + "Ground/TakeOff");
    level.Run(0.5);
    ExpectClearLayout(level, "flying", {kForm + "Flight/Land", kForm + "Flight/Up"});
    level.Click(kForm + "Flight/Land");
    // Time for the landing to finish; the next Click fails if the form button is not back on
    // screen.
    level.Run(4);

    level.Click(kButtons + "Forms/Car");
    level.Run(2.6);
    ExpectClearLayout(level, "driving",
                      {kForm + "VehiclePanel/Wheel", kForm + "VehiclePanel/Brake",
                       "Canvas/Controls/Joystick2", kWalking + "Rocket"});
    level.Click(kButtons + "Ground/TakeOff");
    level.Run(0.5);
    ExpectClearLayout(level, "the car flying", {kForm + "Flight/Land"});
    level.Click(kForm + "Flight/Land");
    level.Run(4);

    for (const char* form : {"Heli", "Plane"}) {
        // The plane is entered straight from the helicopter, without a return to the robot in
        // between.
        level.Click(kButtons + "Forms/" + form);
        level.Run(3.6);
        ExpectClearLayout(level, form, {"Canvas/Controls/Joystick", kButtons + "Forms/Robot"});
    }
    level.Click(kButtons + "Forms/Robot");
    level.Run(6);
    level.Click("robot/Shape Buttons/Dragon");
    level.Run(2.5);
    const std::string shape = "Shapes/Shape Controls/Shape Canvas/";
    ExpectClearLayout(
        level, "the dragon",
        {shape + "Back", shape + "Jump", shape + "Up", shape + "Bite", "Canvas/Controls/Joystick"});
    // The shape buttons belong to the robot, so the dragon is left, and given time to change back,
    // before the rover is chosen.
    level.Click(shape + "Back");
    level.Run(3.5);
    level.Click("robot/Shape Buttons/Rover");
    level.Run(2.5);
    ExpectClearLayout(level, "the rover", {shape + "Back"});
}

TEST(HudLayout, EveryPanel) {
    HudLevel level(1, 0, 1);
    level.Start();
    level.Run(0.5);
    level.Click("Canvas/PauseButton");
    const std::string pause = "Canvas/PausePanel/";
    ExpectClearLayout(level, "paused", {pause + "Resume", pause + "Settings"});
    level.Click(pause + "Settings");
    ExpectClearLayout(level, "settings", {pause + "SettingsPanel/Close"});
    level.Click(pause + "SettingsPanel/Bindings");
    ExpectClearLayout(level, "key bindings", {pause + "BindingsPanel/Back"});
    // Panels are closed in the reverse order of opening, because Click requires each button to be
    // showing.
    level.Click(pause + "BindingsPanel/Back");
    level.Click(pause + "SettingsPanel/Close");
    level.Click(pause + "ControlsScreen");
    ExpectClearLayout(level, "the controls screen", {pause + "ControlsPanel/Back"});
    level.Click(pause + "ControlsPanel/Back");
    level.Click(pause + "Resume");
    struct Shown {
        const char* panel;
        const char* button;
    };
    for (const Shown& s : {Shown{"CompletePanel", "Next"}, Shown{"FailedPanel", "Restart"},
                           Shown{"Rate", "RateNow"}, Shown{"CAdd", "Close"}}) {
        // These panels are raised directly, not through play. All are lowered first so that the
        // one under test is the only one of them TopModal can find.
        for (const char* other : {"PausePanel", "CompletePanel", "FailedPanel", "Rate", "CAdd"})
            level.Find(std::string("Canvas/") + other).SetActive(false);
        level.Find(std::string("Canvas/") + s.panel).SetActive(true);
        ExpectClearLayout(level, s.panel, {std::string("Canvas/") + s.panel + "/" + s.button});
    }
}

// What differs between game modes and robots: game mode 3's fire button and target, the bike
// from level 3, and each robot's own attack set.
TEST(HudLayout, EachGameModeAndRobot) {
    {
        // Each level sits in its own block, so its world is gone before the next constructor
        // resets the class-wide state.
        HudLevel level(3, 0, 1);
        level.Start();
        level.Run(0.5);
        ExpectClearLayout(level, "game mode 3", {kButtons + "Shoot", "Canvas/Targets"});
    }
    {
        HudLevel level(1, 0, 3);
        level.Start();
        level.Run(0.5);
        level.Click(kButtons + "Forms/Bike");
        level.Run(2.6);
        ExpectClearLayout(level, "the bike",
                          {kForm + "BikePanel/Wheel", kForm + "BikePanel/Brake"});
    }
    // Indexed by robot number, so robot 1 must show Attack/car/Rocket. The loop starts at 1
    // because the first test already covers robot 0.
    const char* sets[] = {"robot", "car", "bike", "helicopter", "plane"};
    for (int robot = 1; robot < 5; ++robot) {
        HudLevel level(2, robot, 1);
        level.Start();
        level.Run(0.5);
        ExpectClearLayout(
            level, "robot " + std::to_string(robot),
            {kButtons + "Attack/" + sets[robot] + "/Rocket", "Canvas/Controls/Joystick"});
    }
}

// A picture name with no file draws as a plain coloured box (and one log line): a misspelt
// pictogram would leave a blank button.
TEST(HudLayout, EveryPictureTheLevelNamesIsShipped) {
    HudLevel level(1, 0, 1);
    int named = 0;
    level.world->scene().ForEachObject([&](GameObject& o) {
        for (const engine::Image* image : o.GetComponents<engine::Image>()) {
            if (image->sprite.empty()) continue;
            ++named;
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(MECHTOWN_ASSETS_DIR) /
                                                "sprites" / (image->sprite.name + ".png")))
                << o.Path() << " names the picture \"" << image->sprite.name << "\"";
        }
    });
    // Guards against an empty pass: if the walk met no named pictures, the checks above would
    // never run and the test would still succeed.
    EXPECT_GT(named, 40) << "the HUD's buttons carry pictures";
}

}  // namespace

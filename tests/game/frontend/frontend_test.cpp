// Index: Frontend, the front-end scenes in a headless world pressed where a player presses;
// then Splash (consent), StoreLinks, MainMenu, LevelSelection, RobotSelection and
// ShowcaseCamera, GameFlow (splash to a won level and back), DisplayUtilities and Settings.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <set>
#include <sstream>

#include "GameWorld.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/DisplaySettings.h"
#include "engine/input/Input.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISetup.h"
#include "engine/ui/UISystem.h"
#include "game/ads/VantrelAds.h"
#include "game/frontend/ControlBindings.h"
#include "game/frontend/DA666_CameraController.h"
#include "game/frontend/FPSDisplay.h"
#include "game/frontend/GameSettings.h"
#include "game/frontend/HorseSelection.h"
#include "game/level/Manager.h"
#include "game/state/Globalscript.h"

using namespace engine;
using game::DA666_CameraController;
using game::Globalscript;
using game::HorseSelection;
using game::VantrelAds;
using game_testing::GameWorld;
using game_testing::ReadFixture;

namespace {

// Reads a scene the game itself ships, so the tests press the real layout. A missing file throws
// with its name instead of leaving an empty scene to fail later in a less obvious way.
std::string ReadScene(const std::string& name) {
    std::ifstream in(std::filesystem::path(MECHTOWN_ASSETS_DIR) / "scenes" / (name + ".json"));
    if (!in) throw std::runtime_error("missing scene " + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Remembers the addresses the facade would have opened in a browser.
class RecordingOpener : public game::LinkOpener {
public:
    // The address is kept whether or not the open is said to succeed, so a test that sets
    // `browser` to false can still see what was tried.
    bool Open(const std::string& address) override {
        opened.push_back(address);
        return browser;
    }
    std::vector<std::string> opened;
    bool browser = true;
};

// The game's own front-end scenes in a headless world, driven by clicks on the screen where
// a player would press.
class Frontend : public GameWorld {
public:
    // Without a folder the world starts fresh; given the folder of an earlier one it acts as the
    // game restarted with those saves. The scenes are listed in build order: LoadNow(0) gives the
    // splash, 1 the main menu and 2 the robot selection. The level comes from a fixture instead of
    // the shipped scenes.
    explicit Frontend(std::filesystem::path folder = {}) : GameWorld(std::move(folder)) {
        for (const char* name : {"splash", "mainmenu", "robotselection"}) {
            scenes().AddSource(name, ReadScene(name));
        }
        scenes().AddSource("prewscenenew", ReadFixture("level.json"));
        auto recording = std::make_unique<RecordingOpener>();
        // Taken before the move: afterwards the world owns the opener, and this pointer is good as
        // long as the world is.
        opener = recording.get();
        world->Add<game::LinkOpener>(std::move(recording));
    }
    UISystem& ui() { return world->Get<UISystem>(); }
    std::string SceneName() { return world->scene().name(); }
    // Presses the button at `path` with the pointer, in the middle of its rect on the screen.
    void Press(const std::string& path) {
        // Goes the way of a real press, by screen position and hit test, so a button that is off
        // the screen or covered fails here. A failed ASSERT leaves just this helper; the calling
        // test carries on. One frame runs at the end so that the press can take effect, and tests
        // that count time have to allow for it.
        GameObject& object = Find(path);
        auto rect = ui().ScreenRect(object);
        ASSERT_TRUE(rect) << path << " is not on the screen";
        // The player's finger lands on what is drawn on top: nothing may cover the button.
        auto hits = ui().RaycastAll(rect->center());
        ASSERT_FALSE(hits.empty()) << path;
        // The topmost hit may be a label or picture inside the button, so the Button is looked for
        // up its parents.
        ASSERT_TRUE(hits[0].gameObject->GetComponentInParent<Button>() ==
                    object.GetComponent<Button>())
            << hits[0].gameObject->Path() << " covers " << path;
        ui().PointerDown(rect->center());
        ui().PointerUp(rect->center());
        Step();
    }
    bool Interactable(const std::string& path) {
        return Find(path).GetComponent<Button>()->interactable;
    }
    // Starts from the main panel of the menu scene; mode is 1 to 3, as in the button names Mode1
    // to Mode3.
    void OpenLevelGrid(int mode) {
        Press("Canvas/MainPanel/Play");
        Press("Canvas/ModePanel/Mode" + std::to_string(mode));
    }

    RecordingOpener* opener = nullptr;
};

// The mode number follows directly, as in Canvas/LevelPanel/Grid3/Level2.
const std::string kGrid = "Canvas/LevelPanel/Grid";

TEST(Splash, AsksForConsentOnceAndGoesOnToTheMenuAfterSixSeconds) {
    // Either answer is kept as given: a declined consent must not come back as consent given.
    const struct {
        const char* button;
        int stored;
    } answers[] = {{"OK", VantrelAds::kConsentGiven}, {"No thanks", VantrelAds::kConsentDeclined}};
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.button);
        // Declared out here because it has to outlive the first game, whose world closes at the
        // end of the block so that the second one reads the answer from disk.
        std::filesystem::path folder;
        {
            Frontend f;
            f.KeepFolder();
            folder = f.folder();
            f.scenes().LoadNow(0);
            f.Step();
            EXPECT_TRUE(f.Active("Canvas/Consent"));
            f.Press(std::string("Canvas/Consent/") + answer.button);
            EXPECT_FALSE(f.Active("Canvas/Consent"));
            EXPECT_EQ(f.store->GetInt(VantrelAds::kConsentKey), answer.stored);
            // Step and Press have run one frame of 0.02 s each, so the clock stands at 5.94 s
            // after this Run and at 6.14 s after the next: the change falls in between.
            f.Run(5.9);
            EXPECT_EQ(f.SceneName(), "splash");
            f.Run(0.2);
            EXPECT_EQ(f.SceneName(), "mainmenu");
        }
        Frontend again(folder);
        again.scenes().LoadNow(0);
        again.Step();
        EXPECT_FALSE(again.Active("Canvas/Consent")) << "the answer is kept";
        EXPECT_EQ(again.store->GetInt(VantrelAds::kConsentKey), answer.stored);
        std::filesystem::remove_all(folder);
    }
}

TEST(Splash, TheConsentKeyIsNoneOfTheGamesKeys) {
    // Sharing a key would let the consent answer overwrite the player's progress, or the other way
    // round.
    for (const char* key : {"mood", "Unlocked", "Score", "SelectedHorse", "Robot", "Rate Seen",
                            "Break", "LevelOpen", "InventoryStoredToLoad", "Cash"}) {
        EXPECT_NE(std::string(VantrelAds::kConsentKey), key);
    }
}

TEST(StoreLinks, OpenOnlyWebAddressesAndSayWhenNoBrowserOpensThem) {
    Frontend f;
    f.scenes().LoadNow(1);
    f.Step();
    f.Press("Canvas/MainPanel/Rate");
    f.Press("Canvas/MainPanel/More");
    ASSERT_EQ(f.opener->opened.size(), 2u);
    // rfind with position 0 looks at the very start only, so a result of 0 means the address
    // begins with https.
    EXPECT_EQ(f.opener->opened[0].rfind("https://", 0), 0u);

    auto& ads = *VantrelAds::Instance();
    ads.RateUsAddress = "file:///etc/passwd";
    ads.MoreAppsAddress = "javascript:alert(1)";
    f.Press("Canvas/MainPanel/Rate");
    f.Press("Canvas/MainPanel/More");
    // Still the two from before: the refused addresses never reached the opener, and each left a
    // log line.
    EXPECT_EQ(f.opener->opened.size(), 2u) << "nothing but http(s) is opened";
    EXPECT_EQ(f.log.Find("is not an http(s) address").size(), 2u);

    ads.RateUsAddress = "https://www.example.com/rate";
    // The address is fine this time and does get passed on; the log line comes from the opener
    // saying no.
    f.opener->browser = false;
    f.Press("Canvas/MainPanel/Rate");
    EXPECT_EQ(f.log.Find("no browser could open").size(), 1u);
}

TEST(MainMenu, ExitAsksFirstAndThePrivacyPanelToggles) {
    Frontend f;
    f.scenes().LoadNow(1);
    f.Step();
    f.Press("Canvas/MainPanel/Exit");
    EXPECT_TRUE(f.Active("Canvas/ExitDialog"));
    f.Press("Canvas/ExitDialog/Box/No");
    EXPECT_FALSE(f.Active("Canvas/ExitDialog"));
    // No has to close the dialog and do nothing else. Quitting is a flag on the world, which is
    // why the test can still read it after Yes has set it.
    EXPECT_FALSE(f.world->quitting());
    f.Press("Canvas/MainPanel/Privacy");
    EXPECT_TRUE(f.Active("Canvas/PrivacyPolicy"));
    EXPECT_FALSE(f.Active("Canvas/MainPanel/Privacy"));
    f.Press("Canvas/PrivacyPolicy/Close");
    EXPECT_FALSE(f.Active("Canvas/PrivacyPolicy"));
    EXPECT_TRUE(f.Active("Canvas/MainPanel/Privacy"));
    f.Press("Canvas/MainPanel/Exit");
    f.Press("Canvas/ExitDialog/Box/Yes");
    EXPECT_TRUE(f.world->quitting());
}

TEST(LevelSelection, LevelsBeyondEachModesUnlockIndexAreLocked) {
    Frontend f;
    // The stored number is the index of the last open level counted from 0, so 0 opens one level,
    // 4 opens five, and 40 is cut to 9, which opens all ten. Mode 1 uses the key without a number;
    // modes 2 and 3 use Unlocked1 and Unlocked2.
    f.store->SetInt("Unlocked", 0);
    f.store->SetInt("Unlocked1", 4);
    f.store->SetInt("Unlocked2", 40);  // past the last level: clamped, all open
    f.scenes().LoadNow(1);
    f.OpenLevelGrid(2);
    EXPECT_EQ(f.store->GetInt("mood"), 2);
    const int open[3] = {1, 5, 10};
    // Looks at the grids of all three modes although just mode 2 was opened, so the locks have to
    // be set for the hidden grids too.
    for (int mode = 1; mode <= 3; ++mode) {
        for (int level = 1; level <= 10; ++level) {
            const std::string button =
                kGrid + std::to_string(mode) + "/Level" + std::to_string(level);
            const bool unlocked = level <= open[mode - 1];
            EXPECT_EQ(f.Interactable(button), unlocked) << button;
            EXPECT_EQ(f.Find(button + "/Lock").activeSelf(), !unlocked) << button;
        }
    }
    EXPECT_EQ(f.store->GetInt("Unlocked2"), 9);
    EXPECT_TRUE(f.log.Contains("saved Unlocked2 40 is past the last level"));
}

TEST(LevelSelection, OutOfRangeSavedValuesNeverLockThePlayerOut) {
    Frontend f;
    // -3 would leave even the first level shut; it is raised to 0, which opens Level1 and nothing
    // beyond.
    f.store->SetInt("Unlocked", -3);
    f.store->SetInt("mood", 7);
    f.scenes().LoadNow(1);
    f.Press("Canvas/MainPanel/Play");
    f.Press("Canvas/ModePanel/Mode1");
    EXPECT_TRUE(f.Interactable(kGrid + "1/Level1"));
    EXPECT_FALSE(f.Interactable(kGrid + "1/Level2"));
    EXPECT_EQ(f.store->GetInt("Unlocked"), 0);
    // The saved 7 is first brought down to 3 and logged, then the press on Mode1 stores 1 over it.
    EXPECT_TRUE(f.log.Contains("saved mood 7 is not a game mode; stored 3"));
    EXPECT_EQ(f.store->GetInt("mood"), 1) << "the mode pressed is stored";
}

TEST(LevelSelection, ALockedLevelCannotBePressedAndAnOpenOneLeadsToTheRobots) {
    Frontend f;
    f.scenes().LoadNow(1);
    f.OpenLevelGrid(3);
    // Nothing is saved, so just the first level is open. The press does land on the button, but a
    // button that is not interactable ignores it.
    f.Press(kGrid + "3/Level2");
    EXPECT_EQ(f.SceneName(), "mainmenu");
    f.Press(kGrid + "3/Level1");
    EXPECT_EQ(Globalscript::currentlevel2, 1);
    EXPECT_EQ(f.SceneName(), "robotselection");
}

TEST(RobotSelection, ArobotIsBoughtWithJustEnoughPointsAndNotWithTooFew) {
    struct Row {
        int robot;
        int balance;
        bool bought;
    };
    // Prices are tried from both sides: 1499 is one point short of robot 2 and 1500 is just
    // enough, while 2600 leaves 100 over for robot 3. Robot 1 costs nothing.
    const Row rows[] = {{2, 1499, false}, {2, 1500, true}, {3, 2499, false},
                        {3, 2600, true},  {4, 3500, true}, {1, 0, true}};
    for (const Row& row : rows) {
        std::filesystem::path folder;
        {
            Frontend f;
            f.KeepFolder();
            folder = f.folder();
            f.store->SetInt("Score", row.balance);
            f.scenes().LoadNow(2);
            f.Step();
            // The selection starts at robot 0, so as many presses as the robot's number reach it.
            for (int i = 0; i < row.robot; ++i)
                f.Press("Canvas/Selection/Following");
            EXPECT_EQ(f.store->GetInt("SelectedHorse"), row.robot);
            const std::string buy = "Canvas/Selection/Buy" + std::to_string(row.robot);
            ASSERT_TRUE(f.Active(buy)) << row.robot;
            EXPECT_EQ(f.Active("Canvas/Selection/Play"), row.robot == 1);
            f.Press(buy);
            EXPECT_EQ(f.Active(buy), !row.bought);
            EXPECT_EQ(f.Active("Canvas/Selection/Play"), row.bought || row.robot == 1);
            // Indexed by robot number, with 0 for a purchase that was refused: robot 3 from 2600
            // gives 2600 - 2500 = 100.
            const int price = row.bought ? std::array{0, 0, 1500, 2500, 3500}[row.robot] : 0;
            EXPECT_EQ(HorseSelection::score, row.balance - price);
            EXPECT_EQ(f.Find("Canvas/Selection/Points/Score").GetComponent<Text>()->text,
                      std::to_string(row.balance - price));
            if (row.robot == 2 && row.bought) {
                // Buying an owned robot again, by a direct call, charges nothing.
                HorseSelection::HorseSelection_ins->BuyPlayer2(0);
                EXPECT_EQ(HorseSelection::score, row.balance - price);
            }
        }
        // A restart right after: the purchase and the lowered balance are both there.
        Frontend restarted(folder);
        const int price = row.bought ? std::array{0, 0, 1500, 2500, 3500}[row.robot] : 0;
        EXPECT_EQ(restarted.store->GetInt("Score"), row.balance - price) << row.robot;
        // The key with a number marks that robot as owned; SelectedHorse without one, read above,
        // is the robot on show.
        EXPECT_EQ(restarted.store->GetInt("SelectedHorse" + std::to_string(row.robot)),
                  row.bought ? 1 : 0)
            << "robot " << row.robot << " with " << row.balance;
        EXPECT_EQ(HorseSelection::score, row.balance - price);
        std::filesystem::remove_all(folder);
    }
}

TEST(RobotSelection, NextAndPreviousWrapAndTheRigGlidesOntoTheView) {
    Frontend f;
    // The robots run from 0 to 4, so a saved 9 falls back to 0. From there Previous goes round to
    // 4, and Following from 4 back to 0.
    f.store->SetInt("SelectedHorse", 9);
    f.scenes().LoadNow(2);
    f.Step();
    EXPECT_TRUE(f.log.Contains("saved SelectedHorse 9 is not a robot"));
    EXPECT_EQ(f.store->GetInt("SelectedHorse"), 0);
    f.Press("Canvas/Selection/Previous");
    EXPECT_EQ(HorseSelection::HorseSelection_ins->currentID(), 4);
    EXPECT_EQ(HorseSelection::count, 4);
    EXPECT_TRUE(f.Active("Robot4"));
    EXPECT_FALSE(f.Active("Robot0"));
    f.Press("Canvas/Selection/Following");
    EXPECT_EQ(HorseSelection::HorseSelection_ins->currentID(), 0);
    EXPECT_EQ(HorseSelection::count, 0);
    f.Run(5);
    const Vec3 rig = f.Find("Main Camera").transform().position();
    const Vec3 view = f.Find("Views/View0").transform().position();
    EXPECT_NEAR(rig.x, view.x, 0.01);
}

TEST(ShowcaseCamera, PreviousWrapsToTheThirdViewAndAHeadingTurnsTheShortWay) {
    Frontend g;
    g.LoadLevel(R"({"objects": [
      {"name": "A", "position": [0, 0, 0], "rotation": [0, 10, 0]},
      {"name": "B", "position": [10, 0, 0]}, {"name": "C", "position": [20, 0, 0]},
      {"name": "Play"},
      {"name": "Cam", "rotation": [0, 350, 0], "position": [0, 0, -5], "components": [
        {"type": "DA666_CameraController", "fields": {"views": ["A", "B", "C"],
         "transitionSpeed": 5, "Playbtn": "Play"}}]}]})",
                "robotselection");
    // 0.02 s x speed 5 = 0.1, and a tenth of the 20 degrees across zero is 2. Going the long way,
    // a tenth of 340 degrees, would give 316.
    g.Step(1, 0.02f);  // a tenth of the way from 350 to 10: 352, not back through 180
    EXPECT_NEAR(g.Find("Cam").transform().eulerAngles().y, 352, 0.05);
    auto& camera = *DA666_CameraController::instance;
    std::vector<int> seen;
    // previous and next are called straight, and the shared count is read after each call; three
    // calls go once round the three views and end at 0, where the next loop starts.
    for (int i = 0; i < 3; ++i) {
        camera.previous();
        seen.push_back(DA666_CameraController::count);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
    seen.clear();
    for (int i = 0; i < 3; ++i) {
        camera.next();
        seen.push_back(DA666_CameraController::count);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
    // 0.5 x 5 = 2.5 is held to 1. The count is 0 again, so the view is A at z 0, and the camera
    // started from z -5.
    g.Step(1, 0.5f);  // frame time x speed past 1: onto the view at once
    EXPECT_NEAR(g.Find("Cam").transform().position().z, 0, 1e-4);
    camera.next();
    camera.Selected();
    EXPECT_EQ(g.store->GetInt("Robot"), 1);
    // The level follows about 10 s after Selected: not yet at 9.9, but at 10.1.
    g.Run(9.9);
    EXPECT_EQ(g.SceneName(), "robotselection");
    g.Run(0.2);
    EXPECT_EQ(g.SceneName(), "prewscenenew") << "a selection goes on to the level";
}

TEST(RobotSelection, TheLoadingBarFollowsTheLoadAndTakesOverWhenFull) {
    Frontend f;
    f.scenes().rootsPerFrame = 1;  // a slow load, so the bar has a load to follow
    f.scenes().LoadNow(2);
    f.Step();
    f.Press("Canvas/Selection/Play");
    EXPECT_TRUE(f.Active("Canvas/Loading"));
    EXPECT_FALSE(f.Active("Canvas/Selection"));
    // These two belong to the selection scene and must not be used once the level has taken over,
    // so the loop ends at half the time the bar needs.
    auto& bar = *f.Find("Canvas/Loading/Bar").GetComponent<Slider>();
    auto& label = *f.Find("Canvas/Loading/Percent").GetComponent<Text>();
    float last = 0;
    bool behindLoad = true;
    for (int frame = 0; frame < 250; ++frame) {  // 5 s
        f.Step();
        auto load = HorseSelection::HorseSelection_ins->levelLoad();
        ASSERT_TRUE(load);
        EXPECT_GE(bar.value(), last);
        last = bar.value();
        // A progress of 0.9 counts as a full bar: at 0.45 the bar may stand at 0.5 at most. The
        // small addition absorbs rounding.
        if (bar.value() > load->progress / 0.9f + 1e-5f) behindLoad = false;
    }
    EXPECT_TRUE(behindLoad) << "the bar never runs ahead of the load";
    // The bar takes about 10 s to fill: 250 frames of 0.02 s bring it to half.
    EXPECT_NEAR(bar.value(), 0.5f, 0.01f);
    EXPECT_EQ(label.text, "<size=35>50%</size>");
    EXPECT_EQ(f.SceneName(), "robotselection") << "the bar is not full yet";
    f.Run(4.9);
    EXPECT_EQ(f.SceneName(), "robotselection");
    f.Run(0.3);
    EXPECT_EQ(f.SceneName(), "prewscenenew");
}

// From build index 0 to a won level and back to the menu, all by pressing buttons; the unlock
// and the balance are saved and survive a restart.
TEST(GameFlow, FromTheSplashThroughAWonLevelBackToTheMenuWithProgressSaved) {
    std::filesystem::path folder;
    {
        Frontend f;
        f.KeepFolder();
        folder = f.folder();
        // Saved before StartRun, as an earlier session would have left it; the 400 points won
        // below bring it to 1600.
        f.store->SetInt("Score", 1200);
        game::StartRun(*f.store);
        f.scenes().LoadNow(0);
        f.Step();
        f.Press("Canvas/Consent/OK");
        f.Run(6.1);
        ASSERT_EQ(f.SceneName(), "mainmenu");
        f.OpenLevelGrid(1);
        f.Press(kGrid + "1/Level1");
        ASSERT_EQ(f.SceneName(), "robotselection");
        f.Press("Canvas/Selection/Play");
        f.Run(10.2);
        ASSERT_EQ(f.SceneName(), "prewscenenew");
        EXPECT_EQ(f.store->GetInt("mood"), 1);
        EXPECT_EQ(Globalscript::currentlevel, 1);

        f.StartPlay();
        // The win is staged by hand, points first and then the target, instead of playing the
        // level; the wait gives the level time to notice it and open its panel.
        Globalscript::Score += 400;
        game::Manager::instance->completetete = 100000;  // the level's target is met
        f.Run(4);
        ASSERT_TRUE(f.Active("Canvas/CompletePanel"));
        // Calls the button's handler directly instead of pressing it on the screen; the frame that
        // follows carries out the change of scene.
        game::Manager::instance->Btn_Main();
        f.Step();
        EXPECT_EQ(f.SceneName(), "mainmenu");
        // Winning the first level raises the index from 0 to 1, so levels 1 and 2 are open and 3
        // is not.
        EXPECT_EQ(f.store->GetInt("Unlocked"), 1);
        EXPECT_EQ(f.store->GetInt("Score"), 1600);
        f.OpenLevelGrid(1);
        EXPECT_TRUE(f.Interactable(kGrid + "1/Level2"));
        EXPECT_FALSE(f.Interactable(kGrid + "1/Level3"));
    }
    Frontend restarted(folder);
    EXPECT_EQ(restarted.store->GetInt("Unlocked"), 1);
    EXPECT_EQ(restarted.store->GetInt("Score"), 1600);
    EXPECT_EQ(HorseSelection::score, 1600);
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

TEST(MainMenu, ThePictureCyclesAboutTenTimesASecondAndAnEmptyListIsLeftAlone) {
    GameWorld g;
    g.LoadLevel(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Beacon", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
      {"name": "Menu", "components": [{"type": "MainMenu", "fields": {
        "Background": ["a", "b", "c"], "playerobj1": "Canvas/Beacon"}}]},
      {"name": "Bare", "components": [{"type": "MainMenu", "fields": {
        "playerobj1": "Canvas/Beacon"}}]}]})",
                "mainmenu");
    // Both menus point at this one picture. The one without backgrounds must leave it alone: a
    // blank left by it would show up as a fourth name in the set.
    auto& image = *g.Find("Canvas/Beacon").GetComponent<Image>();
    int changes = 0;
    std::set<std::string> seen;
    std::string last = image.sprite.name;
    for (int frame = 0; frame < 100; ++frame) {  // 2 s
        g.Step();
        if (image.sprite.name != last) ++changes;
        last = image.sprite.name;
        seen.insert(last);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));
    EXPECT_GE(changes, 8);   // about twenty draws, a third of them the same picture again
    EXPECT_LE(changes, 20);  // never more than one change per 0.1 s
    EXPECT_EQ(g.log.Find("the main menu has no background pictures").size(), 1u);
}

TEST(DisplayUtilities, TheCrosshairStaysInItsRectangleAndTheSavedBodyPicksRigAndBody) {
    GameWorld g;
    g.store->SetInt("Robot", 1);
    g.LoadLevel(R"({"objects": [
      {"name": "Cross"},
      {"name": "Handle", "position": [1200, -100, 0], "components": [
        {"type": "CrosshairMovment", "fields": {"OriginTransform": "Cross"}}]},
      {"name": "B0", "active": false}, {"name": "B1", "active": false},
      {"name": "B2", "active": false},
      {"name": "Show", "components": [{"type": "Animator"},
        {"type": "RobotMaterial", "fields": {"Avatar": ["rig0", "rig1", "rig2"],
                                              "Robo": ["B0", "B1", "B2"]}}]}]})",
                "display");
    g.Step();
    // The handle stands at (1200, -100), outside the allowed rectangle, so both coordinates come
    // out at its edge.
    const Vec3 cross = g.Find("Cross").transform().localPosition();
    EXPECT_FLOAT_EQ(cross.x, 993);
    EXPECT_FLOAT_EQ(cross.y, -82.9938f);
    // The two lists are not read alike: a saved Robot of 1 shows body B1 but puts on rig2.
    EXPECT_EQ(g.Find("Show").GetComponent<Animator>()->avatar(), "rig2");
    EXPECT_FALSE(g.Find("B0").activeSelf());
    EXPECT_TRUE(g.Find("B1").activeSelf());
    EXPECT_FALSE(g.Find("B2").activeSelf());
    EXPECT_EQ(game::FPSDisplay::Readout(0.02f), "20.0 ms (50 fps)");
}

}  // namespace

namespace {

TEST(RobotSelection, TheArrowKeysStepThroughTheRobotsUntilTheLevelIsLoading) {
    Frontend f;
    f.scenes().LoadNow(2);
    f.Step();
    // A script counts in absolute frames, so its events are placed relative to the current one.
    const long long now = f.world->time().frameCount;
    InputScript script;
    // Right, Right, Left ends one step on from robot 0. Down and up are in different frames, so
    // the second Right is a new press. The last Right is held back until frame 20, when the level
    // is loading.
    script.At(now + 1, InputEvent::KeyDown(Key::Right))
        .At(now + 2, InputEvent::KeyUp(Key::Right))
        .At(now + 3, InputEvent::KeyDown(Key::Right))
        .At(now + 4, InputEvent::KeyUp(Key::Right))
        .At(now + 5, InputEvent::KeyDown(Key::Left))
        .At(now + 6, InputEvent::KeyUp(Key::Left))
        .At(now + 20, InputEvent::KeyDown(Key::Right))
        .At(now + 21, InputEvent::KeyUp(Key::Right));
    f.world->Get<Input>().Play(script);
    // Eight frames pass the key-up at 6 but stop well before 20; Press adds one more.
    f.Step(8);
    EXPECT_EQ(HorseSelection::HorseSelection_ins->currentID(), 1);
    EXPECT_EQ(f.store->GetInt("SelectedHorse"), 1);
    f.Press("Canvas/Selection/Play");
    EXPECT_FALSE(f.Active("Canvas/Selection"));
    // Makes sure the late key has not been played yet, or the check after the next 20 frames would
    // prove nothing.
    EXPECT_LT(f.world->time().frameCount, now + 20);
    f.Step(20);
    EXPECT_EQ(HorseSelection::HorseSelection_ins->currentID(), 1) << "no change while loading";
    EXPECT_FALSE(f.Active("Robot2"));
    EXPECT_FALSE(f.Active("Robot1"));
}

}  // namespace

namespace {

TEST(Settings, AreSavedUnderTheirOwnKeysAndAppliedAtOnceAndToEverySceneThatLoads) {
    std::filesystem::path folder;
    {
        Frontend f;
        f.KeepFolder();
        folder = f.folder();
        auto& settings = game::InstallSettings(*f.world);
        f.scenes().LoadNow(1);
        f.Step();
        f.Press("Canvas/MainPanel/Settings");
        ASSERT_TRUE(f.Active("Canvas/SettingsPanel"));
        // The effects slider, pressed a quarter of the way along its bar.
        auto rect = f.ui().ScreenRect(f.Find("Canvas/SettingsPanel/Effects/Bar"));
        ASSERT_TRUE(rect);
        // Press would aim for the middle and expects a button, so the pointer is placed by hand. A
        // quarter of the way stands for 25 out of 100.
        const Vec2 quarter{rect->x + rect->width * 0.25f, rect->center().y};
        f.ui().PointerDown(quarter);
        f.ui().PointerUp(quarter);
        // Read with no frame in between: the slider saves and applies within the press itself.
        EXPECT_EQ(f.store->GetInt(game::GameSettings::kEffectsVolume), 25);
        auto& menuSource = *f.Find("Main Menu").GetComponent<AudioSource>();
        EXPECT_FLOAT_EQ(menuSource.volume, 0.25f) << "applied at once";
        f.Press("Canvas/SettingsPanel/Mute");
        EXPECT_TRUE(menuSource.mute);
        EXPECT_EQ(f.Find("Canvas/SettingsPanel/Mute/Label").GetComponent<Text>()->text,
                  "Sound: off");
        f.Press("Canvas/SettingsPanel/Quality");
        // Quality 0 lowers three display values at once, and after the restart it also turns off
        // the light's shadows.
        EXPECT_EQ(f.store->GetInt(game::GameSettings::kQuality), 0);
        EXPECT_FLOAT_EQ(f.world->Get<DisplaySettings>().renderScale,
                        game::GameSettings::kLowRenderScale);
        EXPECT_FLOAT_EQ(f.world->Get<DisplaySettings>().smallestOnScreen,
                        game::GameSettings::kLowSmallestOnScreen);
        EXPECT_FLOAT_EQ(f.world->Get<DisplaySettings>().outlineTolerance,
                        game::GameSettings::kLowOutlineTolerance);
        // The frame cap steps 60 -> none -> 30 and reaches the window's limiter.
        f.Press("Canvas/SettingsPanel/FrameCap");
        EXPECT_EQ(f.world->Get<DisplaySettings>().targetFrameRate, 0);
        f.Press("Canvas/SettingsPanel/FrameCap");
        EXPECT_EQ(f.store->GetInt(game::GameSettings::kFrameCap), 30);
        EXPECT_EQ(f.Find("Canvas/SettingsPanel/FrameCap/Label").GetComponent<Text>()->text,
                  "Frame cap: 30");
        f.Press("Canvas/SettingsPanel/Controls");
        EXPECT_EQ(f.store->GetInt(game::GameSettings::kControls), game::GameSettings::kKeys);
        settings.SetMusic(40);
    }
    Frontend restarted(folder);
    game::InstallSettings(*restarted.world);
    restarted.LoadLevel(R"({"objects": [
      {"name": "Music", "components": [{"type": "AudioSource", "fields": {"loop": true, "volume": 0.5}}]},
      {"name": "Horn", "components": [{"type": "AudioSource", "fields": {"volume": 0.8}}]},
      {"name": "Sun", "components": [{"type": "Light"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Stick", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "OnScreenJoystick"}]},
        {"name": "Pause", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]}]})",
                        "level2");
    auto& music = *restarted.Find("Music").GetComponent<AudioSource>();
    auto& horn = *restarted.Find("Horn").GetComponent<AudioSource>();
    // The looping source follows the music setting, 0.5 x 40% = 0.2, and the other one the effects
    // setting, 0.8 x 25% = 0.2.
    EXPECT_FLOAT_EQ(music.volume, 0.2f);
    EXPECT_FLOAT_EQ(horn.volume, 0.2f);
    EXPECT_TRUE(music.mute && horn.mute);
    EXPECT_FALSE(restarted.Find("Sun").GetComponent<Light>()->shadows);
    EXPECT_EQ(restarted.world->Get<DisplaySettings>().targetFrameRate, 30);
    // Keys chosen: the on-screen stick is not drawn or touched; other buttons stay.
    auto& stick = *restarted.Find("Canvas/Stick").GetComponent<Image>();
    EXPECT_FALSE(stick.enabled());
    EXPECT_TRUE(restarted.Find("Canvas/Pause").GetComponent<Image>()->enabled());
    auto& settings = game::InstallSettings(*restarted.world);
    settings.SetControls(game::GameSettings::kTouch);
    EXPECT_TRUE(stick.enabled());
    settings.SetMuted(false);
    // Back at full, the horn must return to 0.8. Multiplying its current volume of 0.2 by 1 would
    // leave it at 0.2.
    settings.SetEffects(100);
    EXPECT_FLOAT_EQ(horn.volume, 0.8f) << "scaled from the scene's value, not compounded";
    EXPECT_FALSE(horn.mute);
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

std::string TextAt(Frontend& f, const std::string& path) {
    return f.Find(path).GetComponent<Text>()->text;
}

TEST(SettingsScreens, ACellOfTheRemapScreenTakesTheNextInputOfItsKind) {
    Frontend f;
    game::InstallSettings(*f.world);
    f.scenes().LoadNow(1);
    f.Step();
    f.Press("Canvas/MainPanel/Settings");
    f.Press("Canvas/SettingsPanel/Bindings");
    ASSERT_TRUE(f.Active("Canvas/BindingsPanel"));
    EXPECT_EQ(TextAt(f, "Canvas/BindingsPanel/Line8/Caption"), "Jump");
    // Line8 is Jump; Cell0 is its first key slot and Cell3 its pad slot.
    const std::string jumpKey = "Canvas/BindingsPanel/Line8/Cell0";
    const std::string jumpPad = "Canvas/BindingsPanel/Line8/Cell3";
    EXPECT_EQ(TextAt(f, jumpKey + "/Label"), "space");
    auto& input = f.world->Get<Input>();
    auto pressKey = [&](Key key) {
        input.Feed(InputEvent::KeyDown(key));
        f.Step();
        input.Feed(InputEvent::KeyUp(key));
        f.Step();
    };
    // The cases build on each other: Escape must leave the j from the first, and Backspace empties
    // the same cell again. Pad Y stays on Jump, which is why the hint after the loop still names
    // the conflict that the cell marks with "!".
    struct Case {
        std::string cell;
        InputEvent event;
        std::string shown;  // the cell afterwards
        const char* key;
        int saved;  // -1: not saved
    } cases[] = {
        {jumpKey, InputEvent::KeyDown(Key::J), "j", "Bind.Jump.Key1", game::bind_code::Key(Key::J)},
        {jumpKey, InputEvent::KeyDown(Key::Escape), "j", "Bind.Jump.Key1",
         game::bind_code::Key(Key::J)},  // kept
        {jumpPad, InputEvent::PadButton(0, PadButton::Y, true), "! pad y", "Bind.Jump.Pad1",
         game::bind_code::PadButton(PadButton::Y)},  // GroundPunch has pad Y too
        {jumpKey, InputEvent::KeyDown(Key::Backspace), "-", "Bind.Jump.Key1",
         game::bind_code::kNone},
    };
    for (const Case& c : cases) {
        f.Press(c.cell);
        EXPECT_EQ(TextAt(f, c.cell + "/Label"), "press...");
        input.Feed(c.event);
        f.Step(2);
        EXPECT_EQ(TextAt(f, c.cell + "/Label"), c.shown) << c.shown;
        EXPECT_EQ(f.store->GetInt(c.key, -1), c.saved) << c.key;
        // J was pressed by the first case and is let go here, so that it is not held through the
        // ones after it.
        f.world->Get<Input>().Feed(InputEvent::KeyUp(Key::J));
        f.Step();
    }
    EXPECT_EQ(TextAt(f, "Canvas/BindingsPanel/Hint"), "Conflict: pad y is on Jump and GroundPunch");
    // An axis's "+" line has no drag or stick cell of its own (they work both ways from the "-"
    // line): none is drawn there. Its key cells take a mouse button.
    EXPECT_EQ(TextAt(f, "Canvas/BindingsPanel/Line1/Caption"), "Horizontal +");
    for (int cell = 0; cell < 5; ++cell) {
        const std::string at = "/Cell" + std::to_string(cell);
        EXPECT_TRUE(f.Active("Canvas/BindingsPanel/Line0" + at)) << cell;
        EXPECT_EQ(f.Active("Canvas/BindingsPanel/Line1" + at), cell != 2 && cell != 4) << cell;
    }
    f.Press("Canvas/BindingsPanel/Line1/Cell1");
    // Buttons are numbered from 0 in events and from 1 on the screen, so button 3 reads mouse 4.
    input.Feed(InputEvent::PointerDown(3));
    f.Step(2);
    input.Feed(InputEvent::PointerUp(3));
    f.Step();
    EXPECT_EQ(TextAt(f, "Canvas/BindingsPanel/Line1/Cell1/Label"), "mouse 4");
    EXPECT_EQ(f.store->GetInt("Bind.Horizontal.Pos2", -1), game::bind_code::Mouse(3));
    // A key is no pad input: the cell keeps waiting and says what it takes.
    f.Press(jumpPad);
    pressKey(Key::H);
    EXPECT_EQ(TextAt(f, jumpPad + "/Label"), "press...");
    EXPECT_NE(TextAt(f, "Canvas/BindingsPanel/Hint").find("takes a pad button or trigger"),
              std::string::npos);
    pressKey(Key::Escape);
    EXPECT_TRUE(f.Active("Canvas/BindingsPanel")) << "Escape ended the wait, not the screen";

    // The controls screen lists the live map; Escape closes the top screen only.
    f.Press("Canvas/BindingsPanel/Reset");
    EXPECT_EQ(TextAt(f, jumpKey + "/Label"), "space");
    // The reset is followed by a new remap, to see that the listing comes from the live map, not
    // from the defaults: it shows u for Jump.
    f.Press(jumpKey);
    pressKey(Key::U);
    f.Press("Canvas/BindingsPanel/Back");
    f.Press("Canvas/SettingsPanel/ShowControls");
    EXPECT_NE(TextAt(f, "Canvas/ControlsPanel/Listing").find("Jump         u; pad a"),
              std::string::npos)
        << TextAt(f, "Canvas/ControlsPanel/Listing");
    // Each Escape closes one screen, the topmost: controls first, then settings.
    pressKey(Key::Escape);
    EXPECT_FALSE(f.Active("Canvas/ControlsPanel"));
    EXPECT_TRUE(f.Active("Canvas/SettingsPanel"));
    pressKey(Key::Escape);
    EXPECT_FALSE(f.Active("Canvas/SettingsPanel"));
}

TEST(SettingsScreens, ScreensOpenedFromAPanelStartClosedWhenItOpensAgain) {
    Frontend f;
    f.LoadLevel(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Pause", "components": [{"type": "RectTransform"}], "children": [
        {"name": "Switch", "components": [{"type": "ClosedOnReopen", "fields": {"Panels": ["Canvas/Pause/Settings"]}}]},
        {"name": "Settings", "components": [{"type": "RectTransform"}], "active": false}]}]}]})",
                "level2");
    // Settings is still active in itself when its parent is turned off, so without the switch it
    // would be open again along with Pause.
    f.Find("Canvas/Pause/Settings").SetActive(true);
    f.Find("Canvas/Pause").SetActive(false);
    f.Step();
    f.Find("Canvas/Pause").SetActive(true);
    // Checked without a step in between: the closing has to be part of the activation, not of a
    // later frame.
    EXPECT_FALSE(f.Active("Canvas/Pause/Settings"));
}

}  // namespace

/*
 * Checks the rules that decide when a level is won in each game mode, and the panels around them.
 * The tests load the fixture scene for a chosen mode and level, write straight into the counters
 * of Manager or LevelTargets in place of real hits, and step frames to see what follows. Order
 * within a frame matters: the score checker runs before LevelTargets, so a flag raised by the
 * targets is acted on in the next frame. A win hides the play controls at once and opens the
 * complete panel 3 s later.
 */
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "engine/packages/FollowCamera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/LevelTargets.h"
#include "game/level/Manager.h"

using namespace engine;
using game::Globalscript;
using game::LevelTargets;
using game::Manager;
using game_testing::GameWorld;
using game_testing::PlayAt;
using game_testing::ReadFixture;

namespace {

std::string TextOf(GameWorld& g, const std::string& path) {
    return g.Find(path).GetComponent<Text>()->text;
}

TEST(ScoreChecker, GameMode1Level4WinsAt700CountedContactsAndShowsThePanel3sLater) {
    GameWorld g;
    PlayAt(*g.store, 1, 4);
    g.LoadLevel(ReadFixture("level.json"));
    g.StartPlay();
    Manager& m = *Manager::instance;
    // One short of the target of 700: ten frames at this value must leave the controls up and only
    // show the number.
    m.completetete = 699;
    g.Step(10);
    EXPECT_TRUE(g.Active("Canvas/Controls/Joystick"));
    EXPECT_EQ(TextOf(g, "Canvas/ScoreBar/SText"), "699");
    m.completetete = 700;
    g.Step();
    for (const char* hidden :
         {"Canvas/CameraButton", "Canvas/Controls", "Canvas/ScoreBar", "Canvas/PauseButton"}) {
        EXPECT_FALSE(g.Active(hidden)) << hidden;
    }
    // The two runs bracket the 3 s delay: no panel at 2.9 s, the panel by 3.1 s.
    g.Run(2.9);
    EXPECT_FALSE(g.Active("Canvas/CompletePanel"));
    g.Run(0.2);
    EXPECT_TRUE(g.Active("Canvas/CompletePanel"));
    EXPECT_EQ(TextOf(g, "Canvas/ScoreBar/Level"), "4");
    EXPECT_FALSE(g.Active("Heli"));             // hidden at the start of game mode 1
    EXPECT_FALSE(g.Active("Canvas/ScoreBar"));  // the success step repeats every frame
}

TEST(ScoreChecker, GameMode2ShowsThePointTotalOneFrameLateAndWinsAtLevelPlusOne) {
    GameWorld g;
    PlayAt(*g.store, 2, 1);
    g.LoadLevel(ReadFixture("level.json"));
    g.StartPlay();
    g.Step();
    Globalscript::Score = 42.7f;
    g.Step();
    // Within a frame the text is written before currentscore is refreshed. The first frame shows
    // the old 0 and then stores 42, cut from 42.7; the second shows that 42.
    EXPECT_EQ(TextOf(g, "Canvas/ScoreBar/SText1"), "0");
    EXPECT_EQ(Manager::currentscore, 42);
    g.Step();
    EXPECT_EQ(TextOf(g, "Canvas/ScoreBar/SText1"), "42");
    // At level 1 the target is 1 + 1 = 2, so a count of 1 plays on and a count of 2 wins.
    Manager::instance->completetete1 = 1;
    g.Step();
    EXPECT_TRUE(g.Active("Canvas/Controls"));
    Manager::instance->completetete1 = 2;
    g.Run(3.1);
    EXPECT_TRUE(g.Active("Canvas/CompletePanel"));
}

TEST(ScoreChecker, GameMode3FlagsAreSetAgainAfterTheCheckerClearsThem) {
    GameWorld g;
    PlayAt(*g.store, 3, 4);
    g.LoadLevel(ReadFixture("level.json"));
    g.StartPlay();
    LevelTargets& targets = *LevelTargets::instance;
    EXPECT_EQ(TextOf(g, "Canvas/Targets/TotalKill"), "/4");
    EXPECT_EQ(TextOf(g, "Canvas/Targets/TargetText"), "Destroy 4 civilians");
    // The opening before play has already used about half a second, so 9.5 s more reaches the 10 s
    // mark.
    g.Run(9.5);
    EXPECT_TRUE(g.Active("Heli"));  // brought in 10 s after the start
    targets.civillian = 3;
    targets.car = 50;  // counted, but not this level's kind
    g.Step();
    // Three of the four civilians are not enough, and the 50 cars cannot stand in for the missing
    // one.
    EXPECT_FALSE(targets.civillians);
    EXPECT_TRUE(g.Active("Canvas/Controls"));
    targets.civillian = 4;
    g.Step();  // the targets' update sets the flag; the checker runs first and sees it next frame
    g.Step();
    EXPECT_EQ(TextOf(g, "Canvas/Targets/KillEnemies"), "4");
    EXPECT_FALSE(g.Active("Heli"));
    EXPECT_FALSE(g.Active("Canvas/Controls"));
    // Each frame the checker clears the flag and the targets, updating after it, set it again.
    for (int frame = 0; frame < 3; ++frame) {
        g.Step();
        EXPECT_TRUE(targets.civillians);
    }
    EXPECT_FALSE(targets.cars);
    g.Run(3.1);
    EXPECT_TRUE(g.Active("Canvas/CompletePanel"));
    EXPECT_EQ(TextOf(g, "Canvas/ScoreBar/SText2"), "0");
}

TEST(ScoreChecker, NoModeOrALevelPastTenNeverWins) {
    // Modes 0 and 7 have no win rule, and modes 1 and 2 have no target for level 11, so even
    // counts of 100000 must not win.
    for (auto [mood, level] :
         {std::pair{0, 1}, std::pair{7, 1}, std::pair{1, 11}, std::pair{2, 11}}) {
        GameWorld g;
        PlayAt(*g.store, mood, level);
        g.LoadLevel(ReadFixture("level.json"));
        g.StartPlay();
        Manager::instance->completetete = 100000;
        Manager::instance->completetete1 = 100000;
        // Four seconds outlast the 3 s delay, so a win would have shown its panel by the end of
        // this run.
        g.Run(4);
        EXPECT_FALSE(g.Active("Canvas/CompletePanel")) << mood << "/" << level;
        EXPECT_TRUE(g.Active("Canvas/ScoreBar")) << mood << "/" << level;
    }
}

TEST(ScoreChecker, CameraButtonTurnsTheFollowCameraInQuarterTurns) {
    GameWorld g;
    g.LoadLevel(ReadFixture("level.json"));
    auto* follow = g.Find("Main Camera").GetComponent<FollowCamera>();
    std::vector<float> offsets;
    for (int i = 0; i < 5; ++i) {
        Manager::instance->CamRotate();
        offsets.push_back(follow->headingOffset);
    }
    // The offset does reach 360, and the press after that gives 90, not 450. As 360 faces the same
    // way as 0, the view repeats every four presses.
    EXPECT_EQ(offsets, (std::vector<float>{90, 180, 270, 360, 90}));
}

TEST(LevelTargets, TableOfTargetsNeedsTheLevelsCountOfItsKind) {
    // Member pointers let each row name its own counter and flag, so one loop can cover civilians,
    // trees, buildings and cars.
    struct Row {
        int level;
        int LevelTargets::*count;
        bool LevelTargets::*flag;
        int needed;
    };
    const Row rows[] = {{4, &LevelTargets::civillian, &LevelTargets::civillians, 4},
                        {7, &LevelTargets::tree, &LevelTargets::trees, 20},
                        {9, &LevelTargets::building, &LevelTargets::buildings, 15},
                        {10, &LevelTargets::building, &LevelTargets::buildings, 20},
                        {6, &LevelTargets::car, &LevelTargets::cars, 8}};
    for (const Row& row : rows) {
        GameWorld g;
        PlayAt(*g.store, 3, row.level);
        g.LoadLevel(ReadFixture("level.json"));
        g.Step();
        // Freeze the checker so the flags can be seen as the targets set them.
        Manager::instance->SetEnabled(false);
        LevelTargets& t = *LevelTargets::instance;
        // One below the target must leave the flag down and the exact target must raise it: at
        // level 7, 19 trees and then 20.
        t.*row.count = row.needed - 1;
        g.Step();
        EXPECT_FALSE(t.*row.flag) << row.level;
        t.*row.count = row.needed;
        g.Step();
        EXPECT_TRUE(t.*row.flag) << row.level;
        EXPECT_EQ(t.totalenemy, row.needed);
    }
}

TEST(LevelTargets, InOtherModesOnlyTheTargetTextIsSet) {
    GameWorld g;
    g.store->SetInt("mood", 1);
    // The target text follows currentlevel2 even though the mode is 1, so the level is set there
    // directly; level 2 asks for 4 cars.
    Globalscript::currentlevel2 = 2;
    g.LoadLevel(ReadFixture("level.json"));
    g.Step();
    // Ten cars are more than the 4 asked for, so a flag that stays false means the check is off in
    // this mode, not that the count is short.
    LevelTargets::instance->car = 10;
    g.Step(3);
    EXPECT_EQ(TextOf(g, "Canvas/Targets/TargetText"), "Destroy 4 cars");
    EXPECT_EQ(TextOf(g, "Canvas/Targets/TotalKill"), "");
    EXPECT_FALSE(LevelTargets::instance->cars);
}

TEST(LevelPanels, PauseFreezesAndHidesResumeRestoresPauseButtonOnlyShows) {
    GameWorld g;
    g.LoadLevel(ReadFixture("level.json"));
    Manager& m = *Manager::instance;
    // Pause_btn opens the panel and leaves time running; the freeze and the hidden score bar come
    // with DailoguePause. Resume_btn undoes both.
    m.Pause_btn();
    EXPECT_TRUE(g.Active("Canvas/PausePanel"));
    EXPECT_EQ(g.world->time().timeScale, 1);
    m.DailoguePause();
    EXPECT_EQ(g.world->time().timeScale, 0);
    EXPECT_FALSE(g.Active("Canvas/ScoreBar"));
    m.Resume_btn();
    EXPECT_EQ(g.world->time().timeScale, 1);
    EXPECT_FALSE(g.Active("Canvas/PausePanel"));
    for (const char* shown :
         {"Canvas/CameraButton", "Canvas/Controls", "Canvas/ScoreBar", "Canvas/PauseButton"}) {
        EXPECT_TRUE(g.Active(shown)) << shown;
    }
}

TEST(LevelPanels, AMissingPanelStopsOnlyThatHandler) {
    GameWorld g;
    std::string scene = ReadFixture("level.json");
    // If the fixture did not hold this exact text, find would return npos and replace would throw
    // std::out_of_range, so the test cannot pass on an unedited scene.
    scene.replace(scene.find("\"CameraButton\": \"Canvas/CameraButton\""),
                  std::string("\"CameraButton\": \"Canvas/CameraButton\"").size(),
                  "\"CameraButton\": null");
    g.store->SetInt("mood", 1);
    g.LoadLevel(scene);
    g.StartPlay();
    // This count meets the level's target, so the checker goes on to clear the screen and runs
    // into the null reference.
    Manager::instance->completetete = 150;
    g.Step(3);
    // ClearUI stops at the camera button, every frame, with one line each time; play goes on.
    EXPECT_TRUE(g.Active("Canvas/Controls"));
    EXPECT_TRUE(g.log.Contains("Level Rules/Manager.Update: missing reference"));
    EXPECT_EQ(Manager::instance->completetete, 150);
}

}  // namespace

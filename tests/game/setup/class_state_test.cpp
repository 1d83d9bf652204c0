/*
 * Guards the class-wide fields, which outlive a world and would otherwise carry one run's state
 * into the next. The first test moves them away from their start values, calls the reset and
 * checks each one. The second shows that building a new world on a kept save folder performs the
 * reset and then fills the money totals from the saved balance. A new class-wide field needs a
 * line in the dirtying function and one among the expectations, or a reset that misses it goes
 * unnoticed.
 */
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "game/GameClasses.h"
#include "game/GameSetup.h"
#include "game/city/AudioScript.h"
#include "game/city/Building1.h"
#include "game/city/NavMeshMovement.h"
#include "game/frontend/HorseSelection.h"
#include "game/level/GameDialogs.h"
#include "game/level/GameManager.h"
#include "game/level/LevelTargets.h"
#include "game/level/Manager.h"
#include "game/level/Missions.h"
#include "game/player/PlayersHolder.h"
#include "game/state/Globalscript.h"
#include "game/state/SavedKeys.h"

using namespace game;
using game_testing::GameWorld;
using game_testing::ReadFixture;

namespace {

// Every class-wide field away from its value at app start, the handles to live objects.
void DirtyEveryClassWideField(GameWorld& g) {
    // None of the values here equals the field's start value; an equal one would let a missing
    // reset pass.
    Globalscript::Score = 5;
    Globalscript::Score1 = 6;
    Globalscript::Score2 = 7;
    Globalscript::currentscore = 8;
    Globalscript::currentscore1 = 9;
    Globalscript::currentscore2 = 10;
    Globalscript::currentlevel = 4;
    Globalscript::currentlevel1 = 5;
    Globalscript::currentlevel2 = 6;
    // The first player and IsLive start as true, so they are set to false here while the other
    // flags go the opposite way.
    Globalscript::PurchasedPlayer1 = false;
    Globalscript::PurchasedPlayer2 = true;
    Globalscript::PurchasedPlayer3 = true;
    Globalscript::PurchasedPlayer4 = true;
    Globalscript::Civilliansound = true;
    Globalscript::IsLive = false;
    Manager::currentscore = 11;
    Manager::currentscore1 = 12;
    Manager::currentscore2 = 13;
    Manager::currentLevelscore = 14;
    Manager::currentLevelscore1 = 15;
    Manager::currentLevelscore2 = 16;
    GameDialogs::isGameOver = true;
    GameDialogs::ads = true;
    NavMeshMovement::Finddistance = true;
    NavMeshMovement::Range = true;
    PlayersHolder::civilliansKilled = 3;
    HorseSelection::count = 2;
    HorseSelection::score = 17;
    HorseSelection::score1 = 18;
    // The fixture level has to contain this object; it hosts the components that the level does
    // not bring along.
    engine::GameObject& holder = g.Find("Level Rules");
    // The handles are assigned directly, so they are set without waiting for a step or relying on
    // what the components do when they start.
    Building1::inc = &holder.AddComponent<Building1>();
    AudioScript::instance = &holder.AddComponent<AudioScript>();
    PlayersHolder::instance = &holder.AddComponent<PlayersHolder>();
    HorseSelection::HorseSelection_ins = &holder.AddComponent<HorseSelection>();
}

TEST(ClassWideState, OneResetReturnsEveryFieldToItsValueAtAppStart) {
    GameWorld g;
    g.LoadLevel(ReadFixture("level.json"));
    g.Step();
    // This comes after the step, so the level's own start-up code cannot overwrite the dirty
    // values before the reset runs.
    DirtyEveryClassWideField(g);
    // These five handles are set by loading and stepping the fixture. If one were empty already,
    // finding it empty after the reset would prove nothing.
    ASSERT_TRUE(Manager::instance && LevelTargets::instance && Missions::inst &&
                GameDialogs::instance && GameManager::instance);
    ASSERT_TRUE(Building1::inc && AudioScript::instance && PlayersHolder::instance &&
                HorseSelection::HorseSelection_ins);

    ResetClassWideState();

    EXPECT_EQ(Globalscript::Score, 0);
    EXPECT_EQ(Globalscript::Score1, 0);
    EXPECT_EQ(Globalscript::Score2, 0);
    EXPECT_EQ(Globalscript::currentscore, 0);
    EXPECT_EQ(Globalscript::currentscore1, 0);
    EXPECT_EQ(Globalscript::currentscore2, 0);
    // Levels count from 1, so a reset that simply zeroed the numbers would fail here.
    EXPECT_EQ(Globalscript::currentlevel, 1);
    EXPECT_EQ(Globalscript::currentlevel1, 1);
    EXPECT_EQ(Globalscript::currentlevel2, 1);
    EXPECT_TRUE(Globalscript::PurchasedPlayer1);
    EXPECT_FALSE(Globalscript::PurchasedPlayer2 || Globalscript::PurchasedPlayer3 ||
                 Globalscript::PurchasedPlayer4);
    EXPECT_FALSE(Globalscript::Civilliansound);
    EXPECT_TRUE(Globalscript::IsLive);
    EXPECT_EQ(Manager::currentscore, 0);
    EXPECT_EQ(Manager::currentscore1, 0);
    EXPECT_EQ(Manager::currentscore2, 0);
    EXPECT_EQ(Manager::currentLevelscore, 0);
    EXPECT_EQ(Manager::currentLevelscore1, 0);
    EXPECT_EQ(Manager::currentLevelscore2, 0);
    EXPECT_FALSE(GameDialogs::isGameOver);
    EXPECT_FALSE(GameDialogs::ads);
    EXPECT_FALSE(NavMeshMovement::Finddistance);
    EXPECT_FALSE(NavMeshMovement::Range);
    EXPECT_EQ(PlayersHolder::civilliansKilled, 0);
    EXPECT_EQ(HorseSelection::count, 0);
    EXPECT_EQ(HorseSelection::score, 0);
    EXPECT_EQ(HorseSelection::score1, 0);
    // The objects are still alive: only the reset can have let go of them.
    EXPECT_FALSE(Manager::instance);
    EXPECT_FALSE(LevelTargets::instance);
    EXPECT_FALSE(Missions::inst);
    EXPECT_FALSE(GameDialogs::instance);
    EXPECT_FALSE(GameManager::instance);
    EXPECT_FALSE(Building1::inc);
    EXPECT_FALSE(AudioScript::instance);
    EXPECT_FALSE(PlayersHolder::instance);
    EXPECT_FALSE(HorseSelection::HorseSelection_ins);
}

TEST(ClassWideState, StartingARunResetsThenSeedsEveryTotalFromTheSavedBalance) {
    GameWorld first;
    first.store->SetInt(keys::kScore, 420);
    // The folder has to survive the first world, because the second one opens the same save data
    // from it.
    first.KeepFolder();
    Globalscript::currentlevel = 7;
    PlayersHolder::civilliansKilled = 4;
    // The world is destroyed before the next is built, as at a real restart, while the outer
    // object stays alive to supply the folder path. The dirty class-wide values remain in memory.
    first.world.reset();
    GameWorld restarted(first.folder());
    // StartRun was not called here, so constructing the world has done the reset. The order
    // matters: seeding first and resetting afterwards would leave the totals at 0 instead of 420.
    EXPECT_EQ(Globalscript::currentlevel, 1);
    EXPECT_EQ(PlayersHolder::civilliansKilled, 0);
    EXPECT_EQ(Globalscript::Score, 420);
    EXPECT_EQ(Manager::currentscore, 420);
    EXPECT_EQ(HorseSelection::score, 420);

    // A negative balance counts as zero. The totals still hold 420 from the start above, so
    // reading 0 shows that they were rewritten, not left alone.
    restarted.store->SetInt(keys::kScore, -5);
    StartRun(*restarted.store);
    EXPECT_EQ(Globalscript::Score, 0);
    EXPECT_EQ(Manager::currentscore, 0);
    EXPECT_EQ(HorseSelection::score, 0);
}

}  // namespace

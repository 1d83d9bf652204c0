/*
 * Drives a fixture level through its opening freeze, play, timed break, dialogs and scene changes,
 * checking the time scale, the active panels and the saved store along the way. A typical test
 * builds a GameWorld, writes the saved numbers it needs, loads level.json, then calls StartPlay
 * before acting on the GameManager, Manager or Missions singletons. Time moves by simulated Run
 * and Step calls, so the expected values are sums of those seconds. The Globalscript level
 * counters are static and shared with the code under test, and a new GameWorld puts them back to
 * their start values.
 */
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/HorseSelection.h"
#include "game/level/GameDialogs.h"
#include "game/level/GameManager.h"
#include "game/level/Manager.h"
#include "game/level/Missions.h"
#include "game/state/Progress.h"

#include <climits>

using namespace engine;
using game::GameDialogs;
using game::GameManager;
using game::Globalscript;
using game::HorseSelection;
using game::Manager;
using game::Missions;
using game_testing::GameWorld;
using game_testing::PlayAt;
using game_testing::ReadFixture;

namespace {

// The Text component is used unchecked, so the path must name an object that carries one. The
// string is returned as a copy, so it can be compared with the label after later frames have
// changed it.
std::string TextOf(GameWorld& g, const std::string& path) {
    return g.Find(path).GetComponent<Text>()->text;
}

TEST(LevelFlow, TheLevelWaitsFrozenBehindThePlayButtonAndTheClockDoesNotRun) {
    GameWorld g;
    g.LoadLevel(ReadFixture("level.json"));
    // The opening freezes the level at 0.5 s: 0.4 s is still before it, and the further 0.2 s
    // makes 0.6 s, just past it.
    g.Run(0.4);
    EXPECT_EQ(g.world->time().timeScale, 1);
    EXPECT_FALSE(g.Active("Canvas/PlayButton"));
    g.Run(0.2);
    EXPECT_EQ(g.world->time().timeScale, 0);
    EXPECT_TRUE(g.Active("Canvas/PlayButton"));
    // A full minute of frames at time scale 0 must leave the play clock at exactly 0, or waiting
    // at the play button would use up the time to the first break.
    g.Run(60);
    EXPECT_FALSE(GameManager::instance->gamePlayed());
    EXPECT_EQ(GameManager::instance->playTime(), 0);
    GameManager::instance->StartGame();
    EXPECT_EQ(g.world->time().timeScale, 1);
    EXPECT_TRUE(GameManager::instance->gamePlayed());
}

TEST(LevelFlow, CountdownRunsDuringTheLastFiveSecondsThenTheBreakFreezesTheGame) {
    GameWorld g;
    g.LoadLevel(ReadFixture("level.json"));  // TimeDelay 20
    g.StartPlay();
    // With a delay of 20 s and a countdown of 5 s, the timer appears at 15 s of play: 14.9 s is
    // just short of it and 15.2 s just beyond.
    g.Run(14.9, 0.1f);
    EXPECT_FALSE(g.Active("Canvas/Timer"));
    g.Run(0.3, 0.1f);
    EXPECT_TRUE(g.Active("Canvas/Timer"));
    // The number drops each time its tick clock passes 1 s: every 12 frames of 0.1 s.
    g.Run(1.3, 0.1f);
    EXPECT_EQ(TextOf(g, "Canvas/Timer/TimerTxt"), "4");
    g.Run(1.3, 0.1f);  // about 2.8 s into the countdown
    EXPECT_EQ(TextOf(g, "Canvas/Timer/TimerTxt"), "3");
    // The bounds are loose on purpose of frame rounding: with 2.8 of 5 s gone a smooth drain
    // leaves 0.44, and the number 3 out of 5 would give 0.6, both inside.
    float fill = g.Find("Canvas/Timer/TimerImg").GetComponent<Image>()->fillAmount();
    EXPECT_LT(fill, 0.75f);
    EXPECT_GT(fill, 0.4f);
    // This brings play to 14.9 + 0.3 + 1.3 + 1.3 + 3 = 20.8 s, past the delay of 20 s, so the
    // break has opened and been counted once.
    g.Run(3, 0.1f);
    EXPECT_EQ(g.world->time().timeScale, 0);
    EXPECT_TRUE(g.Active("Canvas/CAdd"));
    EXPECT_FALSE(g.Active("Canvas/Controls"));
    EXPECT_FALSE(g.Active("Canvas/PauseButton"));
    EXPECT_FALSE(g.Active("Canvas/MobileControls"));
    EXPECT_EQ(g.store->GetInt("Break"), 1);
    GameManager::instance->closeCAdds();
    EXPECT_EQ(g.world->time().timeScale, 1);
    EXPECT_FALSE(g.Active("Canvas/CAdd"));
    EXPECT_TRUE(g.Active("Canvas/PauseButton"));
    EXPECT_TRUE(g.Active("Canvas/MobileControls"));  // obj1 is active
    EXPECT_FALSE(g.Active("Canvas/Controls"));       // obj2 is not
}

TEST(LevelFlow, TimedBreakOffersTheRatingPromptOnlyAtTheFourthAndNinthBreak) {
    // The first pair is the store before the break and the last pair the store after it. A prompt
    // needs the raised count to be 4 or 9 and few enough earlier prompts: 3 seen block it at the
    // fourth break, while 1 seen still allows it at the ninth.
    struct Row {
        int breaks, rateSeen;
        bool rate, choosesToRate;
        int breaksAfter, rateSeenAfter;
    };
    const Row rows[] = {
        {3, 0, true, false, 4, 1}, {3, 3, false, false, 4, 3}, {8, 1, true, false, 9, 2},
        {3, 0, true, true, 4, 5},  {8, 5, false, false, 9, 5}, {0, 0, false, false, 1, 0},
    };
    for (const Row& row : rows) {
        GameWorld g;
        g.store->SetInt("Break", row.breaks);
        g.store->SetInt("Rate Seen", row.rateSeen);
        g.LoadLevel(ReadFixture("level.json"));
        g.StartPlay();
        // Called directly, the decision skips the wait for the play clock. It raises Break first
        // and decides by the new number, so a stored 3 is the fourth break.
        GameManager::instance->DecideAndShow();
        EXPECT_EQ(g.Active("Canvas/Rate"), row.rate) << row.breaks << "/" << row.rateSeen;
        EXPECT_EQ(g.Active("Canvas/CAdd"), !row.rate) << row.breaks << "/" << row.rateSeen;
        // Choosing to rate overwrites the count of prompts with 5 instead of adding to it, which
        // is why the fourth row ends at 5 and not 1.
        if (row.choosesToRate) GameManager::instance->OnRate();
        EXPECT_EQ(g.store->GetInt("Break"), row.breaksAfter);
        EXPECT_EQ(g.store->GetInt("Rate Seen"), row.rateSeenAfter);
        EXPECT_EQ(g.store->GetInt("RateSeen"), 0);  // the key has its space
    }
}

TEST(LevelFlow, LaterSwapsThePromptForTheAdPanelWithoutCountingABreak) {
    GameWorld g;
    g.store->SetInt("Break", 3);
    g.LoadLevel(ReadFixture("level.json"));
    g.StartPlay();
    GameManager::instance->DecideAndShow();
    // Break already went from 3 to 4 when the prompt was shown, so the swap to the ad panel must
    // leave it at 4.
    GameManager::instance->OnLater();
    EXPECT_FALSE(g.Active("Canvas/Rate"));
    EXPECT_TRUE(g.Active("Canvas/CAdd"));
    EXPECT_EQ(g.store->GetInt("Break"), 4);
}

TEST(LevelFlow, NextLevelFollowsTheBuildOrder) {
    for (auto [scene, expected] :
         {std::pair{"prewscenenew", "level2"}, std::pair{"level2", "robotselection"}}) {
        GameWorld g;
        std::string level = ReadFixture("level.json");
        // The same fixture is registered as level2 and loaded under either name, so the scene name
        // alone decides what comes next.
        g.scenes().AddSource("level2", level);
        g.LoadLevel(level, scene);
        GameManager::instance->OnTapNext();
        // The requested scene takes over during a frame, so the name is read after one step.
        g.Step();
        EXPECT_EQ(g.world->scene().name(), expected) << scene;
    }
}

TEST(LevelFlow, QuittingMarksTheInventoryWhateverTheLevelIsDoing) {
    GameWorld g;
    g.LoadLevel(ReadFixture("level.json"));
    // Two seconds without StartPlay leave the level frozen at its play button, and the mark must
    // be written in that state too.
    g.Run(2);
    g.world->Quit();
    EXPECT_EQ(g.store->GetInt("InventoryStoredToLoad"), 1);
}

TEST(Dialogs, SuccessThenFailureShowsOnlyTheFirstButStopsTheMusic) {
    GameWorld g;
    g.LoadLevel(ReadFixture("level.json"));
    g.StartPlay();
    auto* music = g.Find("Main Camera").GetComponent<AudioSource>();
    // The first result wins the screen: OnSuccess shows its dialog, and the later OnFail may still
    // stop the music and leave the game over, but must not put a second dialog on top.
    GameManager::instance->OnSuccess();
    EXPECT_TRUE(g.Active("Canvas/SuccessDialog"));
    EXPECT_EQ(g.world->time().timeScale, 0);
    EXPECT_EQ(g.store->GetInt("LevelOpen"), 3);
    EXPECT_EQ(g.store->GetInt("InventoryStoredToLoad"), 0);
    GameManager::instance->OnFail();
    EXPECT_FALSE(g.Active("Canvas/FailedDialog"));
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(GameDialogs::isGameOver);
}

TEST(Dialogs, PauseAndResumeFreezeAndRestoreTheLevel) {
    GameWorld g;
    g.LoadLevel(ReadFixture("level.json"));
    g.StartPlay();
    GameManager::instance->OnTapPause();
    EXPECT_EQ(g.world->time().timeScale, 0);
    EXPECT_TRUE(g.Active("Canvas/PausedDialog"));
    EXPECT_FALSE(g.Active("Canvas/PauseButton"));
    // Resume has to undo three things together: the zero time scale, the open dialog and the
    // hidden pause button.
    GameManager::instance->OnTapResume();
    EXPECT_EQ(g.world->time().timeScale, 1);
    EXPECT_FALSE(g.Active("Canvas/PausedDialog"));
    EXPECT_TRUE(g.Active("Canvas/PauseButton"));
}

TEST(Missions, TypesTheMessageAtATenthOfASecondPerCharacter) {
    GameWorld g;
    // The mode and level go into the store before the load, because the first frame already starts
    // typing the message chosen by them.
    PlayAt(*g.store, 1, 1);
    g.LoadLevel(ReadFixture("level.json"));
    const std::string message =
        "Get started! Destroy buildings and get 150 points to clear the level";
    ASSERT_EQ(message.size(), 68u);
    g.Step(1, 0.1f);  // the level's first frame starts the typing
    EXPECT_TRUE(g.Active("Canvas/Statement"));
    EXPECT_FALSE(g.Active("Canvas/Controls"));
    EXPECT_EQ(TextOf(g, "Canvas/Statement/MissionText"), "");
    g.Step(1, 0.1f);
    EXPECT_EQ(TextOf(g, "Canvas/Statement/MissionText"), "G");
    // The opening freezes game time at 0.5 s; the message types on in real time behind the
    // play buttons, so the panel shows the whole mission before the player starts.
    g.Run(1, 0.1f);
    // One character is typed per frame of 0.1 s, so the 1 seen before plus 10 frames gives the 11
    // characters of "Get started".
    EXPECT_EQ(TextOf(g, "Canvas/Statement/MissionText"), "Get started");
    EXPECT_EQ(g.world->time().timeScale, 0);
    // The remaining 57 frames complete the message: 11 + 57 = 68.
    g.Run(5.7, 0.1f);
    EXPECT_EQ(TextOf(g, "Canvas/Statement/MissionText"), message);
    EXPECT_TRUE(g.Active("Canvas/Statement"));
    // Despite its name the flag is still false on the frame that types the last character and
    // turns true one frame later, when the typing has ended.
    EXPECT_FALSE(Missions::inst->isMissionTyping);
    g.Step(1, 0.1f);
    EXPECT_TRUE(Missions::inst->isMissionTyping);

    // The second message continues at the shared position, past its own length: nothing more.
    Missions::inst->StartMissionMessage();
    g.Run(2, 0.1f);
    EXPECT_EQ(TextOf(g, "Canvas/Statement/MissionText"), message);
    EXPECT_TRUE(Missions::inst->isMissionTyping);
}

TEST(Missions, StartPressedMidTypingStopsItAndHandsOverTheControls) {
    GameWorld g;
    PlayAt(*g.store, 3, 7);
    g.LoadLevel(ReadFixture("level.json"));
    // Four frames of 0.1 s give three characters, since the first frame only starts the typing.
    g.Run(0.4, 0.1f);
    Missions::inst->startMission();
    std::string typed = TextOf(g, "Canvas/Statement/MissionText");
    EXPECT_EQ(typed, "Get");
    GameManager::instance->StartGame();
    g.Run(3, 0.1f);
    EXPECT_EQ(TextOf(g, "Canvas/Statement/MissionText"), typed);
    EXPECT_FALSE(g.Active("Canvas/Statement"));
    EXPECT_TRUE(g.Active("Canvas/Controls"));
    EXPECT_STREQ(Missions::MessageOf(3, 7), "Get started! Destroy 20 trees to clear the level");
    // A level past the end of a mode's list and a mode of 0 both give a null pointer, so callers
    // must test the result before using it as text.
    EXPECT_EQ(Missions::MessageOf(2, 11), nullptr);
    EXPECT_EQ(Missions::MessageOf(0, 1), nullptr);
}

TEST(Progress, UnlockingFollowsTheRaisedLevel) {
    struct Row {
        int won, index, after;
    };
    // The level is raised first and then compared with the unlock index; when it has reached the
    // index, the index grows by one. With index 4, winning level 3 raises to 4 and unlocks 5,
    // while winning level 2 raises to 3 and leaves 4. Winning level 5 also gives 5, so the index
    // does not jump to the level.
    for (Row row : {Row{5, 4, 5}, Row{4, 4, 5}, Row{3, 4, 5}, Row{2, 4, 4}, Row{10, 9, 10}}) {
        GameWorld g;
        g.store->SetInt("Unlocked1", row.index);
        Globalscript::currentlevel1 = row.won;
        game::RaiseLevelAndUnlock(*g.store, 2);
        EXPECT_EQ(Globalscript::currentlevel1, row.won + 1);
        EXPECT_EQ(g.store->GetInt("Unlocked1"), row.after) << "won " << row.won;
        EXPECT_EQ(g.store->GetInt("Unlocked"), 0);
    }
    // The loop left currentlevel1 at 11; this fresh world brings the counters back to their start
    // values, which the last three checks rely on.
    GameWorld g;
    g.store->SetInt("Unlocked2", 10);
    // The return value is the number as it was read, 10, while the store receives the clamped 9,
    // so the two differ after this call.
    EXPECT_EQ(game::ClampUnlockIndex(*g.store, "Unlocked2", 10), 10);
    EXPECT_EQ(g.store->GetInt("Unlocked2"), 9);
    game::RaiseLevelAndUnlock(*g.store, 5);  // no such mode: nothing changes
    EXPECT_EQ(Globalscript::currentlevel, game_testing::kStartLevel);
    EXPECT_EQ(Globalscript::currentlevel1, game_testing::kStartLevel1);
    EXPECT_EQ(Globalscript::currentlevel2, game_testing::kStartLevel2);
}

TEST(Progress, NextLevelSavesLevelUnlockAndBalanceAndLoadsTheSceneBefore) {
    GameWorld g;
    g.store->SetInt("Unlocked1", 2);
    PlayAt(*g.store, 2, 3);
    g.LoadLevel(ReadFixture("level.json"));
    g.StartPlay();
    Globalscript::Score += 250;
    g.Step();
    // Level 3 of mode 2 is raised to 4, which is at least the unlock index 2, so that index
    // becomes 3.
    Manager::instance->Btn_Next();
    EXPECT_EQ(Globalscript::currentlevel1, 4);
    EXPECT_EQ(g.store->GetInt("Unlocked1"), 3);
    EXPECT_EQ(g.store->GetInt("Score"), 250);
    EXPECT_EQ(HorseSelection::score, 250);
    g.Step();
    EXPECT_EQ(g.world->scene().name(), "robotselection");
}

// Each game mode, after a restart of the app: the saved balance is the earlier one plus the
// points earned since, never a smaller run total.
TEST(Progress, TheSavedBalanceSurvivesARestartInEveryGameMode) {
    for (int mood = 1; mood <= 3; ++mood) {
        std::filesystem::path folder;
        {
            GameWorld first;
            // The folder must outlive this world, whose scope ends before the second one opens the
            // same store.
            first.KeepFolder();
            folder = first.folder();
            first.store->SetInt("Score", 1000);
        }
        GameWorld g(folder);  // a new run of the app on the same saved store
        g.KeepFolder();
        // The balance is back in the static score as soon as the world exists, before a level is
        // loaded.
        EXPECT_EQ(Globalscript::Score, 1000);
        g.store->SetInt("mood", mood);
        g.LoadLevel(ReadFixture("level.json"));
        g.StartPlay();
        // The float total is 1037.9 and the saved integer 1037: the fraction is cut off, not
        // rounded up.
        Globalscript::Score += 37.9f;
        g.Step();
        Manager::instance->Btn_Main();
        EXPECT_EQ(g.store->GetInt("Score"), 1037) << "mode " << mood;
        EXPECT_EQ(HorseSelection::score, 1037) << "mode " << mood;
        g.Step();
        EXPECT_EQ(g.world->scene().name(), "mainmenu");
        std::filesystem::remove_all(folder);
    }
}

// A damaged or hand-made save at the 32-bit limit: counters and the balance stay there.
TEST(Progress, SavedNumbersAtTheLimitStayThereInsteadOfWrapping) {
    {
        GameWorld g;
        // Adding one to this count would overflow a signed int, so the counter has to stop at the
        // limit.
        g.store->SetInt("Break", INT_MAX);
        g.store->SetInt("Rate Seen", 0);
        g.LoadLevel(ReadFixture("level.json"));
        g.StartPlay();
        GameManager::instance->DecideAndShow();
        EXPECT_EQ(g.store->GetInt("Break"), INT_MAX);
    }
    for (int mood = 1; mood <= 3; ++mood) {
        GameWorld g;
        g.store->SetInt("Unlocked", INT_MAX);
        PlayAt(*g.store, mood, 2);
        g.LoadLevel(ReadFixture("level.json"));
        g.StartPlay();
        // As a float INT_MAX becomes 2147483648, and the sum lies beyond the int range, where a
        // plain conversion is undefined. The save must limit the value before converting it.
        Globalscript::Score = static_cast<float>(INT_MAX) + 500.0f;
        g.Step();
        Manager::instance->Btn_Next();
        EXPECT_EQ(g.store->GetInt("Score"), INT_MAX) << "mode " << mood;
        EXPECT_EQ(HorseSelection::score, INT_MAX) << "mode " << mood;
        EXPECT_EQ(g.store->GetInt("Unlocked"), INT_MAX) << "mode " << mood;
    }
}

TEST(Progress, ASavedRobotOutsideZeroToFourBecomesRobotZeroWithOneLine) {
    for (const int saved : {9, -7, 5, INT_MIN, 4, 0}) {
        GameWorld g;
        g.store->SetInt("SelectedHorse", saved);
        // Warnings are compared as a difference, so lines logged while the world was set up do not
        // count.
        const auto before = g.log.Count(LogLevel::Warning);
        game::CheckSavedRobot(*g.store, g.log);
        const bool valid = saved >= 0 && saved <= 4;
        EXPECT_EQ(g.store->GetInt("SelectedHorse"), valid ? saved : 0) << saved;
        EXPECT_EQ(g.log.Count(LogLevel::Warning) - before, valid ? 0u : 1u) << saved;
    }
}

}  // namespace

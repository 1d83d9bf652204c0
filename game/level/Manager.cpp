/*
 * Shows a level's score and decides when it is won, by rules that differ per game mode. Start
 * hides the displays the mode does not use. Each Update in modes 1 to 3 writes the score text,
 * refreshes the stored score and runs ScoreChecker. A met target clears the UI and schedules one
 * of the success methods three seconds later, which calls the matching inherited Complete method.
 * Scores are class-wide, while the destruction counters belong to the instance.
 */
#include "game/level/Manager.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "engine/packages/FollowCamera.h"
#include "game/level/LevelTargets.h"
#include "game/state/Globalscript.h"
#include "game/state/Numbers.h"
#include "game/state/Prefs.h"

namespace game {

engine::Ref<Manager> Manager::instance;
int Manager::currentscore = 0;
int Manager::currentscore1 = 0;
int Manager::currentscore2 = 0;
int Manager::currentLevelscore = 0;
int Manager::currentLevelscore1 = 0;
int Manager::currentLevelscore2 = 0;

// Level 4 gives 700. The numbers also appear in the mode 1 texts in Missions.cpp, so change both
// together. Outside 1 to 10 the result is -1, which ScoreChecker must reject before comparing, as
// any count from 0 up would exceed it.
int Manager::ThresholdOf(int level) {
    static constexpr int kThresholds[] = {150, 300, 450, 700, 1000, 1300, 1700, 1900, 2100, 2500};
    return level >= 1 && level <= 10 ? kThresholds[level - 1] : -1;
}

void Manager::Awake() {
    instance = this;
}

void Manager::Start() {
    if (Mood(*this) == 1) {
        Level->text = std::to_string(Globalscript::currentlevel);
        shootbtn->SetActive(false);
        health->SetActive(false);
        enemyleft1->SetActive(false);
        enemyleft2->SetActive(false);
        heli->SetActive(false);
    }
    if (Mood(*this) == 2) {
        Level1->text = std::to_string(Globalscript::currentlevel1);
        shootbtn->SetActive(false);
        coinimage->SetActive(false);
        // Game mode 3's target line ("Destroy 6 buildings") would tell a mode-2 player a goal
        // that is not theirs.
        enemyleft2->SetActive(false);
    }
    if (Mood(*this) == 3) {
        Level2->text = std::to_string(Globalscript::currentlevel2);
        coinimage->SetActive(false);
        // The helicopter group is switched on by delay(), scheduled ten seconds after the start.
        Invoke("delay", 10);
    }
}

void Manager::Update() {
    const int mode = Mood(*this);
    // Any other mode skips the target check as well as the display.
    if (mode < 1 || mode > 3) return;
    // Game modes 1 and 2 keep the run's whole points in `currentscore`, game mode 3 its own
    // total in `currentscore2`; game mode 1 shows its counted destructions instead.
    engine::Ref<engine::Text>& scoreText = mode == 1 ? SText : mode == 2 ? SText1 : SText2;
    // A reference, so the assignments below write the class-wide score itself.
    int& score = mode == 3 ? currentscore2 : currentscore;
    const float total = mode == 3 ? Globalscript::Score2 : Globalscript::Score;
    // Written before the score is refreshed, so modes 2 and 3 show the value the previous Update
    // stored.
    scoreText->text = std::to_string(mode == 1 ? completetete : score);
    score = WholePoints(total);
    // Only the first Update of this instance zeroes the score, because the static value can still
    // hold an earlier level's points.
    if (!once) {
        score = 0;
        once = true;
    }
    ScoreChecker();
}

void Manager::ScoreChecker() {
    if (Mood(*this) == 1) {
        int threshold = ThresholdOf(Globalscript::currentlevel);
        if (threshold >= 0 && completetete >= threshold) SuccessStep("success");
    }
    if (Mood(*this) == 2) {
        int level = Globalscript::currentlevel1;
        // Level 1 needs 2 and level 10 needs 11, the same numbers the mode 2 mission texts spell
        // out.
        if (completetete1 >= level + 1 && level >= 1 && level <= 10) SuccessStep("success1");
    }
    if (Mood(*this) == 3) {
        // LevelTargets::instance is needed in mode 3 only. LevelTargets raises the flag; here it
        // is consumed.
        LevelTargets& targets = *LevelTargets::instance;
        if (targets.cars || targets.buildings || targets.civillians || targets.trees) {
            ClearUI();
            // With the flags cleared, the next Update passes over this block unless LevelTargets
            // raises one again, so success2 is not scheduled every frame.
            targets.cars = false;
            targets.buildings = false;
            targets.civillians = false;
            targets.trees = false;
            heli->SetActive(false);
            Invoke("success2", 3);
        }
    }
}

// `scheduled` must be a method name registered in Bind, since Invoke gets it as a string.
void Manager::SuccessStep(const char* scheduled) {
    ClearUI();
    Invoke(scheduled, 3);
}

void Manager::CamRotate() {
    // The step is taken before the counter moves on: four calls set 90, 180, 270 and 360 degrees,
    // and the fourth returns the counter to 0 so that the fifth sets 90 again.
    int step = Camswitcher;
    ++Camswitcher;
    engine::GameObject* camera = world().FindWithTag("MainCamera");
    if (!camera) throw engine::MissingReference("no object tagged MainCamera");
    engine::FollowCamera& follow = camera->Require<engine::FollowCamera>();
    switch (step) {
        case 0:
            follow.headingOffset = 90;
            break;
        case 1:
            follow.headingOffset = 180;
            break;
        case 2:
            follow.headingOffset = 270;
            break;
        case 3:
            follow.headingOffset = 360;
            Camswitcher = 0;
            break;
        default:
            break;
    }
}

void Manager::delay() {
    heli->SetActive(true);
}
// The three success methods give Invoke a bound name to call; each mode ends through its own
// Complete variant.
void Manager::success() {
    Complete();
}
void Manager::success1() {
    Complete1();
}
void Manager::success2() {
    Complete2();
}

void Manager::ResetClassState() {
    instance = {};
    currentscore = 0;
    currentscore1 = 0;
    currentscore2 = 0;
    currentLevelscore = 0;
    currentLevelscore1 = 0;
    currentLevelscore2 = 0;
}

// GameDailogue is named as the base class, so it must already be registered. Names passed to
// Invoke have to match the Method strings here.
void Manager::Bind(engine::ClassRegistry& r) {
    engine::Class<Manager, GameDailogue>(r, "Manager")
        .Field("completetete", &Manager::completetete)
        .Field("completetete1", &Manager::completetete1)
        .Field("completetete2", &Manager::completetete2)
        .Field("SText", &Manager::SText)
        .Field("SText1", &Manager::SText1)
        .Field("SText2", &Manager::SText2)
        .Field("Level", &Manager::Level)
        .Field("Level1", &Manager::Level1)
        .Field("Level2", &Manager::Level2)
        .Field("controls", &Manager::controls)
        .Field("coinimage", &Manager::coinimage)
        .Field("health", &Manager::health)
        .Field("shootbtn", &Manager::shootbtn)
        .Field("enemyleft1", &Manager::enemyleft1)
        .Field("enemyleft2", &Manager::enemyleft2)
        .Field("heli", &Manager::heli)
        .Method("ScoreChecker", &Manager::ScoreChecker)
        .Method("CamRotate", &Manager::CamRotate)
        .Method("delay", &Manager::delay)
        .Method("success", &Manager::success)
        .Method("success1", &Manager::success1)
        .Method("success2", &Manager::success2);
}

}  // namespace game

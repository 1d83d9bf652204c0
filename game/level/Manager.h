#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/level/GameDailogue.h"

namespace game {

// The level's score checker: counters, the score and level texts, the display groups of the
// game mode, the per-frame check of the level's target and the camera quarter turns.
class Manager : public GameDailogue {
public:
    static void Bind(engine::ClassRegistry& registry);
    // Returns the class-wide fields to their values at app start.
    static void ResetClassState();

    int completetete = 0;   // game mode 1: counted destructions
    int completetete1 = 0;  // game mode 2: counted destructions and robots
    int completetete2 = 0;  // no rule reads it
    static engine::Ref<Manager> instance;
    engine::Ref<engine::Text> SText;
    engine::Ref<engine::Text> SText1;
    engine::Ref<engine::Text> SText2;
    engine::Ref<engine::Text> Level;
    engine::Ref<engine::Text> Level1;
    engine::Ref<engine::Text> Level2;
    static int currentscore;  // whole points of the run, stored as the balance at level end
    static int currentscore1;
    static int currentscore2;  // the game-mode-3 score shown
    engine::Ref<engine::GameObject> controls;
    engine::Ref<engine::GameObject> coinimage;
    engine::Ref<engine::GameObject> health;
    engine::Ref<engine::GameObject> shootbtn;
    engine::Ref<engine::GameObject> enemyleft1;
    engine::Ref<engine::GameObject> enemyleft2;
    engine::Ref<engine::GameObject> heli;
    static int currentLevelscore;
    static int currentLevelscore1;
    static int currentLevelscore2;

    // The game-mode-1 target of each level, 1 to 10.
    static int ThresholdOf(int level);

    void Awake() override;
    void Start() override;
    void Update() override;

    void ScoreChecker();
    void CamRotate();
    void delay();
    void success();
    void success1();
    void success2();

private:
    void SuccessStep(const char* scheduled);

    int Camswitcher = 0;
    bool completion = false;
    bool once = false;
    bool once1 = false;
};

}  // namespace game

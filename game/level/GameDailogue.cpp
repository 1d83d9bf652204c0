/*
 * Switches the level's displays and panels, stops and restarts time, and leaves the level by
 * loading another scene. Buttons can reach the methods through the names registered in Bind.
 * Btn_Main and Btn_Next save the level, the unlock and the balance before they load, while Restart
 * and main2 leave without saving. The balance also lives in the statics Manager::currentscore and
 * Tallies::score, which SaveProgress keeps in step with the store.
 */
#include "game/level/GameDailogue.h"

#include <cmath>

#include "engine/data/Reflect.h"
#include "engine/data/SceneManager.h"
#include "game/level/Manager.h"
#include "game/state/BuildOrder.h"
#include "game/state/Globalscript.h"
#include "game/state/Numbers.h"
#include "game/state/Prefs.h"
#include "game/state/Progress.h"
#include "game/state/SavedKeys.h"
#include "game/state/Sound.h"
#include "game/state/Tallies.h"

namespace game {

void GameDailogue::ClearUI() {
    CameraButton->SetActive(false);
    Controls->SetActive(false);
    ScoreBar->SetActive(false);
    PauseButton->SetActive(false);
}

void GameDailogue::ShowUI() {
    CameraButton->SetActive(true);
    Controls->SetActive(true);
    ScoreBar->SetActive(true);
    PauseButton->SetActive(true);
}

// The three Complete methods do the same thing but are registered under separate names, so
// renaming or merging them would break whatever calls them by name.
void GameDailogue::Complete() {
    CompletePanel->SetActive(true);
}
void GameDailogue::Complete1() {
    CompletePanel->SetActive(true);
}
void GameDailogue::Complete2() {
    CompletePanel->SetActive(true);
}

// Resume_btn undoes all three steps: the panel, the hidden displays and the stopped time.
void GameDailogue::DailoguePause() {
    PausePanel->SetActive(true);
    ClearUI();
    world().time().timeScale = 0;
}

void GameDailogue::Pause_btn() {
    PausePanel->SetActive(true);
}

void GameDailogue::Resume_btn() {
    ShowUI();
    world().time().timeScale = 1;
    PausePanel->SetActive(false);
}

void GameDailogue::LoadRelative(int offset) {
    // The offset counts from the current scene's build index: from scene 5, an offset of -2 loads
    // scene 3. Reordering the build list therefore changes where the buttons lead.
    world().Get<engine::SceneManager>().LoadScene(world().scene().buildIndex() + offset);
}

void GameDailogue::Restart() {
    PlayOnOwnSource(*this, Buttonsound);
    LoadRelative(scenes::kSameScene);
    world().time().timeScale = 1;
}

void GameDailogue::main2() {
    PlayOnOwnSource(*this, Buttonsound);
    world().time().timeScale = 1;
    LoadRelative(scenes::kBackToMainMenu);
}

void GameDailogue::Btn_Main() {
    PlayOnOwnSource(*this, Buttonsound);
    world().time().timeScale = 1;
    // Saving comes before the load is requested, so it does not depend on this component still
    // running afterwards.
    SaveProgress();
    LoadRelative(scenes::kBackToMainMenu);
}

void GameDailogue::Btn_Next() {
    PlayOnOwnSource(*this, Buttonsound);
    SaveProgress();
    LoadRelative(scenes::kBackToRobotSelection);
}

void GameDailogue::SaveProgress() {
    engine::Store& store = Prefs(*this);
    {
        // One game event: the level, the unlock and the balance reach the disk together.
        engine::Store::Group group = store.BeginGroup();
        // At most one mode matches. A mode outside 1 to 3 raises no level, but the balance below
        // is still stored.
        for (int mode = 1; mode <= 3; ++mode) {
            if (Mood(*this) == mode) RaiseLevelAndUnlock(store, mode);
        }
        // The score checker keeps the whole points only in game modes 1 and 2; in game mode 3
        // they are taken from the run's total here, so a mode-3 win does not store a stale
        // balance.
        if (Mood(*this) == 3) Manager::currentscore = WholePoints(Globalscript::Score);
        // Has to follow the mode 3 line above, which refreshes currentscore; the store and the
        // tally then receive the same number.
        store.SetInt(keys::kScore, Manager::currentscore);
        Tallies::score = Manager::currentscore;  // the robot selection's points bank
    }
    // A backup after each won level: damage to the file later costs at most the next level.
    store.Backup();
}

void GameDailogue::Bind(engine::ClassRegistry& r) {
    engine::Class<GameDailogue>(r, "GameDailogue")
        .Field("ScoreBar", &GameDailogue::ScoreBar)
        .Field("CompletePanel", &GameDailogue::CompletePanel)
        .Field("FailedPanel", &GameDailogue::FailedPanel)
        .Field("PausePanel", &GameDailogue::PausePanel)
        .Field("Controls", &GameDailogue::Controls)
        .Field("PauseButton", &GameDailogue::PauseButton)
        .Field("CameraButton", &GameDailogue::CameraButton)
        .Field("Buttonsound", &GameDailogue::Buttonsound)
        .Method("ClearUI", &GameDailogue::ClearUI)
        .Method("ShowUI", &GameDailogue::ShowUI)
        .Method("Complete", &GameDailogue::Complete)
        .Method("Complete1", &GameDailogue::Complete1)
        .Method("Complete2", &GameDailogue::Complete2)
        .Method("DailoguePause", &GameDailogue::DailoguePause)
        .Method("Pause_btn", &GameDailogue::Pause_btn)
        .Method("Resume_btn", &GameDailogue::Resume_btn)
        .Method("Restart", &GameDailogue::Restart)
        .Method("main2", &GameDailogue::main2)
        .Method("Btn_Main", &GameDailogue::Btn_Main)
        .Method("Btn_Next", &GameDailogue::Btn_Next);
}

}  // namespace game

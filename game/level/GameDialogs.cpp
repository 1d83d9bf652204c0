/*
 * Shows the level's success, failure, time-up and pause panels, with time stopped and the controls
 * hidden behind them. Dia_Success and Dia_Failed share diaCalled, so whichever of the two comes
 * first after Start decides the result. A win also puts the completion clip on the main camera's
 * source and records the level in the store. Of the button handlers, Btn_Restart and Btn_Resume
 * set time running again.
 */
#include "game/level/GameDialogs.h"

#include "engine/data/Reflect.h"
#include "game/state/Prefs.h"
#include "game/state/SavedKeys.h"
#include "game/state/Sound.h"

namespace game {

engine::Ref<GameDialogs> GameDialogs::instance;
bool GameDialogs::isGameOver = false;
bool GameDialogs::ads = false;

void RecordLevelOpen(engine::Component& from) {
    engine::Store& store = Prefs(from);
    int buildIndex = from.world().scene().buildIndex();
    // Never lowers the stored value. At build index 5 a stored 3 becomes 5, a stored 5 is written
    // again unchanged, and a stored 6 stays.
    if (store.GetInt(keys::kLevelOpen) < buildIndex + 1) store.SetInt(keys::kLevelOpen, buildIndex);
}

void GameDialogs::Awake() {
    instance = this;
}

// Clearing diaCalled lets a result be shown again; once one is up, further calls to Dia_Success or
// Dia_Failed return early.
void GameDialogs::Start() {
    isGameOver = false;
    diaCalled = false;
    levelStart = false;
}

// For groups that a scene may leave unset. PauseBtn and the panels are used directly instead, so
// they have to be assigned.
void GameDialogs::SetIfPresent(const engine::Ref<engine::GameObject>& group, bool active) {
    if (engine::GameObject* g = group.TryGet()) g->SetActive(active);
}

void GameDialogs::ClearUI() {
    SetIfPresent(mobileControls, false);
    PauseBtn->SetActive(false);
    SetIfPresent(GameControls, false);
}

void GameDialogs::Dia_Success() {
    // Written before the guard, so even a repeated call stores the 0; the rest runs only if no
    // result has been shown yet.
    Prefs(*this).SetInt(keys::kInventoryStoredToLoad, 0);
    if (diaCalled) return;
    diaCalled = true;
    isGameOver = true;
    ClearUI();
    PlayOnOwnSource(*this, lvlComplete);
    successPanel->SetActive(true);
    engine::AudioSource* music = MainCameraSource(world());
    // A win requires a source on the camera, whereas Dia_Failed and Btn_Resume just skip the music
    // without one.
    if (!music) throw engine::MissingReference("no audio source on the object tagged MainCamera");
    music->SetClip(lvlComplete);
    music->Play();
    RecordLevelOpen(*this);
    PauseBtn->SetActive(false);
    world().log().Debug("Cash " + std::to_string(Prefs(*this).GetInt(keys::kCash)));
    world().time().timeScale = 0;
}

void GameDialogs::Dia_Failed() {
    // Comes before the guard, so the music stops even when a result is already showing.
    if (engine::AudioSource* music = MainCameraSource(world())) music->Stop();
    if (diaCalled) return;
    diaCalled = true;
    isGameOver = true;
    PlayOnOwnSource(*this, lvlFail);
    SetIfPresent(GameControls, false);
    ClearUI();
    failedPanel->SetActive(true);
    PauseBtn->SetActive(false);
    world().time().timeScale = 0;
}

void GameDialogs::Dia_Paused() {
    PlayOnOwnSource(*this, buttonSound);
    world().time().timeScale = 0;
    SetIfPresent(GameControls, false);
    pausedPanel->SetActive(true);
    ClearUI();
}

// Changes only the display and plays the click; the time scale goes back to 1 in Btn_Resume.
void GameDialogs::Dia_Resume() {
    PlayOnOwnSource(*this, buttonSound);
    PauseBtn->SetActive(true);
    SetIfPresent(GameControls, true);
    pausedPanel->SetActive(false);
}

void GameDialogs::Dia_TimesUp() {
    Prefs(*this).SetInt(keys::kInventoryStoredToLoad, 0);
    StopAllSequences();
    world().time().timeScale = 0;
    SetIfPresent(GameControls, false);
    PauseBtn->SetActive(false);
    ClearUI();
    failedPanel->SetActive(true);
}

void GameDialogs::Btn_Main() {
    PlayOnOwnSource(*this, buttonSound);
}
void GameDialogs::Btn_Next() {
    PlayOnOwnSource(*this, buttonSound);
}

void GameDialogs::Btn_Restart() {
    Prefs(*this).SetInt(keys::kInventoryStoredToLoad, 0);
    PlayOnOwnSource(*this, buttonSound);
    world().time().timeScale = 1;
}

void GameDialogs::Btn_Resume() {
    PlayOnOwnSource(*this, buttonSound);
    PauseBtn->SetActive(true);
    world().time().timeScale = 1;
    if (engine::AudioSource* music = MainCameraSource(world())) music->Play();
}

// Statics outlive any single component, so they are returned to their initial values here; Start
// resets only isGameOver among them.
void GameDialogs::ResetClassState() {
    instance = {};
    isGameOver = false;
    ads = false;
}

void GameDialogs::Bind(engine::ClassRegistry& r) {
    engine::Class<GameDialogs>(r, "GameDialogs")
        .Field("successPanel", &GameDialogs::successPanel)
        .Field("failedPanel", &GameDialogs::failedPanel)
        .Field("pausedPanel", &GameDialogs::pausedPanel)
        .Field("GameControls", &GameDialogs::GameControls)
        .Field("PauseBtn", &GameDialogs::PauseBtn)
        .Field("mobileControls", &GameDialogs::mobileControls)
        .Field("lvlComplete", &GameDialogs::lvlComplete)
        .Field("lvlFail", &GameDialogs::lvlFail)
        .Field("buttonSound", &GameDialogs::buttonSound)
        .Method("ClearUI", &GameDialogs::ClearUI)
        .Method("Dia_Success", &GameDialogs::Dia_Success)
        .Method("Dia_Failed", &GameDialogs::Dia_Failed)
        .Method("Dia_Paused", &GameDialogs::Dia_Paused)
        .Method("Dia_Resume", &GameDialogs::Dia_Resume)
        .Method("Dia_TimesUp", &GameDialogs::Dia_TimesUp)
        .Method("Btn_Main", &GameDialogs::Btn_Main)
        .Method("Btn_Next", &GameDialogs::Btn_Next)
        .Method("Btn_Restart", &GameDialogs::Btn_Restart)
        .Method("Btn_Resume", &GameDialogs::Btn_Resume)
        .Method("ShowUI", &GameDialogs::ShowUI)
        .Method("PlayGame", &GameDialogs::PlayGame)
        .Method("HideBanner", &GameDialogs::HideBanner)
        .Method("ShowAdd", &GameDialogs::ShowAdd);
}

}  // namespace game

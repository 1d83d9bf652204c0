/*
 * Runs a level from its opening freeze to its end. Opening halts game time behind the play button,
 * StartTheGamePlay releases it, and from then on Update counts play time until a break is due.
 * DecideAndShow freezes the game and picks a prompt; Close hides that prompt and lets time run
 * again. The button handlers pair a time scale or scene change with a call on
 * GameDialogs::instance, which must be set before any of them runs. The time scale and the stored
 * break counters are the state these steps share.
 */
#include "game/level/GameManager.h"

#include "engine/data/Reflect.h"
#include "engine/data/SceneManager.h"
#include "game/level/GameDialogs.h"
#include "game/state/BuildOrder.h"
#include "game/state/Numbers.h"
#include "game/state/Prefs.h"
#include "game/state/SavedKeys.h"
#include "game/state/Sound.h"

namespace game {

engine::Ref<GameManager> GameManager::instance;

void GameManager::Awake() {
    instance = this;
}

void GameManager::Start() {
    StartSequence(Opening());
}

// Runs as a sequence so that it can wait. The scale goes to 1 first because pausing and breaks
// leave it at 0; after half a second it drops to 0 and stays there until StartTheGamePlay.
engine::Sequence GameManager::Opening() {
    if (engine::AudioSource* music = MainCameraSource(world())) music->Stop();
    world().time().timeScale = 1;
    co_await engine::Seconds(0.5);
    world().time().timeScale = 0;
    PlayButton->SetActive(true);
}

void GameManager::Update() {
    // Set by StartTheGamePlay; until then neither the play time nor the countdown moves.
    if (!GamePlayed) return;
    float dt = world().time().deltaTime;
    // With TimeDelay 60 the countdown shows once `time` passes 55, and the break comes once it
    // passes 60.
    if (time > TimeDelay - 5) {
        TimerParent->SetActive(true);
        // TimerFlt falls from 5 towards 0, so the image goes from full to empty: 2.5 left fills
        // half of it.
        TimerImg->SetFillAmount(TimerFlt / 5);
        // Timer gathers frame time and steps the number once it exceeds one second. The stepping
        // frame only resets Timer; it adds no time to Timer and takes none from TimerFlt.
        if (Timer > 1) {
            Timer = 0;
            --TimerInt;
            TimerTxt->text = std::to_string(TimerInt);
        } else {
            Timer += dt;
            TimerFlt -= dt;
        }
    } else {
        TimerParent->SetActive(false);
    }
    if (time > TimeDelay) {
        // Restarting the count here makes the next Update hide the countdown when TimeDelay is
        // above 5.
        time = 0;
        GameDialogs& dialogs = *GameDialogs::instance;
        // The two groups that may be absent are tested first; PauseBtn and Controls are used
        // directly and must be assigned.
        if (engine::GameObject* g = dialogs.mobileControls.TryGet()) g->SetActive(false);
        if (engine::GameObject* g = dialogs.GameControls.TryGet()) g->SetActive(false);
        dialogs.PauseBtn->SetActive(false);
        Controls->SetActive(false);
        DecideAndShow();
    } else {
        time += dt;
    }
}

void GameManager::StartGame() {
    StartTheGamePlay();
}

void GameManager::StartTheGamePlay() {
    world().time().timeScale = 1;
    GameDialogs::instance->PlayGame();
    GamePlayed = true;
}

void GameManager::DecideAndShow() {
    world().time().timeScale = 0;
    // Both countdown values go back to 5 together, so the number and the image start the next
    // countdown in step.
    TimerInt = 5;
    TimerFlt = 5;
    engine::Store& store = Prefs(*this);
    int breaks = store.GetInt(keys::kBreak, 0);
    int rateSeen = store.GetInt(keys::kRateSeen, 0);
    world().log().Debug(std::to_string(breaks) + " and " + std::to_string(rateSeen));
    engine::Store::Group group = store.BeginGroup();
    // `breaks` is the count before this break, so 3 and 8 are the fourth and ninth breaks counted
    // from 0. Other breaks, and these two once rateSeen is above 2, show CAdd instead.
    if ((breaks == 3 || breaks == 8) && rateSeen <= 2) {
        store.SetInt(keys::kRateSeen, SaturatingAdd(rateSeen, 1));
        store.SetInt(keys::kBreak, SaturatingAdd(breaks, 1));
        Rate->SetActive(true);
    } else {
        store.SetInt(keys::kBreak, SaturatingAdd(breaks, 1));
        CAdd->SetActive(true);
        Invoke("ShowAltAdds", 0.5f);
    }
}

void GameManager::OnRate() {
    closeRate();
    // 5 fails the `rateSeen <= 2` test in DecideAndShow, so the rating prompt is not chosen again
    // while this value stands.
    Prefs(*this).SetInt(keys::kRateSeen, 5);
}

// Swaps one prompt for the other without calling Close, so the game stays frozen until closeCAdds.
void GameManager::OnLater() {
    Rate->SetActive(false);
    CAdd->SetActive(true);
    Invoke("ShowAltAdds", 0.5f);
}

// Shared end of both prompts. obj1 decides whether the mobile controls return and obj2 whether
// Controls does; the remaining groups return regardless.
void GameManager::Close(engine::GameObject& prompt) {
    GameDialogs& dialogs = *GameDialogs::instance;
    if (obj1->activeInHierarchy() && dialogs.mobileControls)
        dialogs.mobileControls->SetActive(true);
    if (obj2->activeInHierarchy()) Controls->SetActive(true);
    if (dialogs.GameControls) dialogs.GameControls->SetActive(true);
    prompt.SetActive(false);
    dialogs.PauseBtn->SetActive(true);
    world().time().timeScale = 1;
}

void GameManager::closeRate() {
    Close(*Rate);
}
void GameManager::closeCAdds() {
    Close(*CAdd);
}

void GameManager::ShowAltAdds() {
    GameDialogs::instance->ShowAdd();
}

void GameManager::OnSuccess() {
    GameDialogs::instance->Dia_Success();
    RecordLevelOpen(*this);
}

void GameManager::OnFail() {
    GameDialogs::instance->Dia_Failed();
}

// Invoke takes the method's name as a string, the same one Bind registers, so a rename must change
// both.
void GameManager::OnFailAfter(float delay) {
    Invoke("OnFail", delay);
}

void GameManager::OnTapPause() {
    Controls->SetActive(false);
    world().time().timeScale = 0;
    GameDialogs::instance->Dia_Paused();
}

void GameManager::OnTapResume() {
    world().time().timeScale = 1;
    GameDialogs::instance->Dia_Resume();
}

void GameManager::OnTapRestart() {
    world().time().timeScale = 1;
    GameDialogs::instance->Btn_Restart();
    world().Get<engine::SceneManager>().LoadSceneAsync(world().scene().name());
}

void GameManager::OnTapMain() {
    GameDialogs::instance->Btn_Main();
    world().Get<engine::SceneManager>().LoadScene(scenes::kRobotSelection);
}

void GameManager::OnTapNext() {
    GameDialogs::instance->Btn_Next();
    int buildIndex = world().scene().buildIndex();
    // Level scenes must follow one another in build order, since the next one is found by adding
    // 1; the last level leads back to robot selection.
    world().Get<engine::SceneManager>().LoadScene(
        buildIndex == scenes::kLastLevel ? scenes::kRobotSelection : buildIndex + 1);
}

void GameManager::OnApplicationQuit() {
    Prefs(*this).SetInt(keys::kInventoryStoredToLoad, 1);
}

void GameManager::ResetClassState() {
    instance = {};
}

void GameManager::Bind(engine::ClassRegistry& r) {
    engine::Class<GameManager>(r, "GameManager")
        .Field("PlayButton", &GameManager::PlayButton)
        .Field("CAdd", &GameManager::CAdd)
        .Field("Rate", &GameManager::Rate)
        .Field("TimeDelay", &GameManager::TimeDelay)
        .Field("obj1", &GameManager::obj1)
        .Field("obj2", &GameManager::obj2)
        .Field("Controls", &GameManager::Controls)
        .Field("TimerTxt", &GameManager::TimerTxt)
        .Field("TimerImg", &GameManager::TimerImg)
        .Field("TimerInt", &GameManager::TimerInt)
        .Field("TimerFlt", &GameManager::TimerFlt)
        .Field("TimerParent", &GameManager::TimerParent)
        .Method("StartGame", &GameManager::StartGame)
        .Method("StartTheGamePlay", &GameManager::StartTheGamePlay)
        .Method("DecideAndShow", &GameManager::DecideAndShow)
        .Method("OnRate", &GameManager::OnRate)
        .Method("OnLater", &GameManager::OnLater)
        .Method("closeRate", &GameManager::closeRate)
        .Method("closeCAdds", &GameManager::closeCAdds)
        .Method("ShowAltAdds", &GameManager::ShowAltAdds)
        .Method("OnSuccess", &GameManager::OnSuccess)
        .Method("OnFail", &GameManager::OnFail)
        .Method("OnFailAfter", &GameManager::OnFailAfter)
        .Method("OnTapPause", &GameManager::OnTapPause)
        .Method("OnTapResume", &GameManager::OnTapResume)
        .Method("OnTapRestart", &GameManager::OnTapRestart)
        .Method("OnTapMain", &GameManager::OnTapMain)
        .Method("OnTapNext", &GameManager::OnTapNext);
}

}  // namespace game

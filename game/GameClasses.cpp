#include "game/GameClasses.h"

#include "engine/data/Reflect.h"
#include "game/city/CityClasses.h"
#include "game/level/GameDailogue.h"
#include "game/level/GameDialogs.h"
#include "game/level/GameManager.h"
#include "game/level/LevelTargets.h"
#include "game/level/Manager.h"
#include "game/level/Missions.h"
#include "game/level/PauseKey.h"
#include "game/player/PlayerClasses.h"

namespace game {

using engine::Class;

namespace {

void RegisterLevelClasses(engine::ClassRegistry& r) {
    Class<GameDailogue>(r, "GameDailogue")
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

    Class<Manager, GameDailogue>(r, "Manager")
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

    Class<LevelTargets>(r, "LevelTargets")
        .Field("currentlevel2", &LevelTargets::currentlevel2)
        .Field("LevelBasedText", &LevelTargets::LevelBasedText)
        .Field("targettext", &LevelTargets::targettext)
        .Field("killenemies", &LevelTargets::killenemies)
        .Field("TotalKill", &LevelTargets::TotalKill)
        .Field("civillians", &LevelTargets::civillians)
        .Field("cars", &LevelTargets::cars)
        .Field("buildings", &LevelTargets::buildings)
        .Field("trees", &LevelTargets::trees)
        .Field("car", &LevelTargets::car)
        .Field("civillian", &LevelTargets::civillian)
        .Field("building", &LevelTargets::building)
        .Field("totalenemy", &LevelTargets::totalenemy)
        .Field("tree", &LevelTargets::tree);

    Class<Missions>(r, "Missions")
        .Field("missionTextMesh", &Missions::missionTextMesh)
        .Field("statementPanel", &Missions::statementPanel)
        .Field("isMissionTyping", &Missions::isMissionTyping)
        .Field("controls", &Missions::controls)
        .Method("StartMissionMessage",
                static_cast<void (Missions::*)()>(&Missions::StartMissionMessage))
        .Method("startMission", &Missions::startMission)
        .Method("DeActiveUIlable", &Missions::DeActiveUIlable);

    Class<GameDialogs>(r, "GameDialogs")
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

    Class<GameManager>(r, "GameManager")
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

    PauseKey::Bind(r);
}

}  // namespace

void RegisterGameClasses(engine::ClassRegistry& registry) {
    RegisterLevelClasses(registry);
    RegisterCityClasses(registry);
    RegisterPlayerClasses(registry);
}

}  // namespace game

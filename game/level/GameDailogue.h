#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

// The level's display groups and its complete and pause panels, and the buttons that leave
// the level (saving progress after a won level). Base of the score checker.
class GameDailogue : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::GameObject> ScoreBar;
    engine::Ref<engine::GameObject> CompletePanel;
    engine::Ref<engine::GameObject> FailedPanel;
    engine::Ref<engine::GameObject> PausePanel;
    engine::Ref<engine::GameObject> Controls;
    engine::Ref<engine::GameObject> PauseButton;
    engine::Ref<engine::GameObject> CameraButton;
    engine::AudioClipPtr Buttonsound;

    void ClearUI();
    void ShowUI();
    void Complete();
    void Complete1();
    void Complete2();
    void DailoguePause();
    void Pause_btn();
    void Resume_btn();

    void Restart();
    void main2();
    void Btn_Main();
    void Btn_Next();

private:
    void SaveProgress();
    void LoadRelative(int offset);
};

}  // namespace game

#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

// The level flow's dialog set: success, failure, pause, resume and times-up, their sounds, and
// the touch-control groups hidden around the timed breaks.
class GameDialogs : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    // Returns the class-wide fields to their values at app start.
    static void ResetClassState();

    static engine::Ref<GameDialogs> instance;
    engine::Ref<engine::GameObject> successPanel;
    engine::Ref<engine::GameObject> failedPanel;
    engine::Ref<engine::GameObject> pausedPanel;
    engine::Ref<engine::GameObject> GameControls;  // may be absent
    static bool isGameOver;
    static bool ads;
    engine::Ref<engine::GameObject> PauseBtn;
    engine::Ref<engine::GameObject> mobileControls;  // may be absent
    engine::AudioClipPtr lvlComplete;
    engine::AudioClipPtr lvlFail;
    engine::AudioClipPtr buttonSound;

    void Awake() override;
    void Start() override;

    void ClearUI();
    void Dia_Success();
    void Dia_Failed();
    void Dia_Paused();
    void Dia_Resume();
    void Dia_TimesUp();
    void Btn_Main();
    void Btn_Next();
    void Btn_Restart();
    void Btn_Resume();
    void ShowUI() {}
    void PlayGame() {}
    void HideBanner() {}
    void ShowAdd() {}

    bool dialogShown() const { return diaCalled; }

private:
    void SetIfPresent(const engine::Ref<engine::GameObject>& group, bool active);

    bool diaCalled = false;
    bool levelStart = false;
};

// After a won level: the highest build index of a won level scene, raised to this one.
void RecordLevelOpen(engine::Component& from);

}  // namespace game

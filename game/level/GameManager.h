#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

// The frame of a level around play: the level waits behind the play button, a timed break
// (rating prompt or ad panel, after a five-second countdown) comes every `TimeDelay` seconds
// of play, and the pause, resume, restart, main-menu and next-level buttons.
class GameManager : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    // Returns the class-wide fields to their values at app start.
    static void ResetClassState();

    static engine::Ref<GameManager> instance;
    engine::Ref<engine::GameObject> PlayButton;
    engine::Ref<engine::GameObject> CAdd;
    engine::Ref<engine::GameObject> Rate;
    float TimeDelay = 0;  // seconds of play between two breaks
    engine::Ref<engine::GameObject> obj1;
    engine::Ref<engine::GameObject> obj2;
    engine::Ref<engine::GameObject> Controls;
    engine::Ref<engine::Text> TimerTxt;
    engine::Ref<engine::Image> TimerImg;
    int TimerInt = 5;
    float TimerFlt = 5;
    engine::Ref<engine::GameObject> TimerParent;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    void StartGame();
    void StartTheGamePlay();
    void DecideAndShow();
    void OnRate();
    void OnLater();
    void closeRate();
    void closeCAdds();
    void ShowAltAdds();
    void OnSuccess();
    void OnFail();
    void OnFailAfter(float delay);
    void OnTapPause();
    void OnTapResume();
    void OnTapRestart();
    void OnTapMain();
    void OnTapNext();

    bool gamePlayed() const { return GamePlayed; }
    float playTime() const { return time; }

private:
    engine::Sequence Opening();
    void Close(engine::GameObject& prompt);

    bool GamePlayed = false;
    float time = 0;
    float Timer = 0;
};

}  // namespace game

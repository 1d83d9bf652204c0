#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"

namespace game {

// The main menu's buttons: play (on to the next screen), exit with a confirmation dialog, and a
// picture that changes every `period` seconds to one drawn from `Background`.
class MainMenu : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::GameObject> dialogexit;
    engine::AudioClipPtr buttonSound;
    engine::List<engine::Sprite> Background;
    float nextActionTime = 0;  // game seconds
    float period = 0.1f;       // seconds between picture changes, > 0
    engine::Ref<engine::GameObject> playerobj1;

    void Update() override;

    void Play();
    void LoadNext();
    void Continue();
    void Exit();
    void ButtonYes();
    void ButtonNo();
    void MoreGames();
    void FeedBack();

private:
    void LoadFollowing();
    bool saidEmpty_ = false;
};

// The rating link: a click on the button of its own object opens the game's rating page
// through the ads facade.
class RateUS : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::Button> RateUSButton;

    void Awake() override;
};

// The link to the maker's other games, through the ads facade.
class MoreGames : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::Button> MoreAppsButton;

    void Awake() override;
};

// The privacy-policy panel and the button that opens it.
class privacypolicy : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::GameObject> scrollview;
    engine::Ref<engine::GameObject> privacyButton;

    void OnPrivacyButtonClicked();
    void OnExitButtonClicked();
};

class ApplicationManager : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    void Quit();
};

}  // namespace game

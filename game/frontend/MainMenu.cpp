/*
 * Holds the click handlers of the main menu and its small companions, plus the changing background
 * picture. MainMenu moves on by build order, so the following screen must come right after the
 * menu there. Leaving takes two steps: Exit only opens the dialog, and ButtonYes or ButtonNo
 * settles it. RateUS and MoreGames attach their own click listeners in Awake, call the ads facade
 * and tell the player the outcome through PlayerNotice.
 */
#include "game/frontend/MainMenu.h"

#include "engine/data/Reflect.h"
#include "engine/data/SceneManager.h"
#include "engine/ui/Image.h"
#include "game/ads/VantrelAds.h"
#include "game/frontend/PlayerNotice.h"
#include "game/state/Sound.h"

namespace game {

void MainMenu::Update() {
    const double now = world().time().time;
    if (now > nextActionTime) {
        // Counted from now and not from the missed moment, so a long frame costs pictures instead
        // of causing a burst: at 2.03 s with a period of 0.1 the next change is due after 2.13 s.
        // It is set before the empty test, so an empty list is also looked at once a period.
        nextActionTime = static_cast<float>(now) + period;
        if (Background.empty()) {
            // Nothing to draw from: the picture stays as the scene has it.
            if (!saidEmpty_) world().log().Info("the main menu has no background pictures");
            saidEmpty_ = true;
            return;
        }
        // Nothing excludes the picture already on show, so a draw may leave it unchanged.
        const int r = world().random().Range(0, Background.size());
        playerobj1->Require<engine::Image>().sprite = Background[r];
    }
}

void MainMenu::LoadFollowing() {
    world().Get<engine::SceneManager>().LoadScene(world().scene().buildIndex() + 1);
}

void MainMenu::Play() {
    LoadFollowing();
}

void MainMenu::LoadNext() {
    LoadFollowing();
}

// Does what Play does, with the click sound requested before the scene change.
void MainMenu::Continue() {
    PlayOnOwnSource(*this, buttonSound);
    LoadFollowing();
}

void MainMenu::Exit() {
    dialogexit->SetActive(true);
}

void MainMenu::ButtonYes() {
    world().Quit();
}

void MainMenu::ButtonNo() {
    dialogexit->SetActive(false);
}

void MainMenu::MoreGames() {}

void MainMenu::FeedBack() {}

// period must be positive: at 0 the next change would be due at once and the picture would change
// on about every frame.
void MainMenu::Bind(engine::ClassRegistry& r) {
    engine::Class<MainMenu>(r, "MainMenu")
        .Field("dialogexit", &MainMenu::dialogexit)
        .Field("buttonSound", &MainMenu::buttonSound)
        .Field("Background", &MainMenu::Background)
        .Field("nextActionTime", &MainMenu::nextActionTime)
        .Field("period", &MainMenu::period, engine::Positive("seconds between pictures"))
        .Field("playerobj1", &MainMenu::playerobj1)
        .Method("Play", &MainMenu::Play)
        .Method("LoadNext", &MainMenu::LoadNext)
        .Method("Continue", &MainMenu::Continue)
        .Method("Exit", &MainMenu::Exit)
        .Method("ButtonYes", &MainMenu::ButtonYes)
        .Method("ButtonNo", &MainMenu::ButtonNo)
        .Method("MoreGames", &MainMenu::MoreGames)
        .Method("FeedBack", &MainMenu::FeedBack);
}

void RateUS::Awake() {
    // Replaces whatever the scene put in the field with the button on this object.
    RateUSButton = &gameObject().Require<engine::Button>();
    // Bound to the facade that runs now, as the link is added.
    engine::Ref<VantrelAds> ads = VantrelAds::Instance();
    RateUSButton->onClick.AddListener([ads, this] {
        ads->RateUs();
        // Whether a browser really shows the page is not known here: say what was done.
        PlayerNotice::Tell(world(), ads->linkOpened()
                                        ? "Opening the rating page in your browser"
                                        : "No browser could open the rating page here");
    });
}

void RateUS::Bind(engine::ClassRegistry& r) {
    engine::Class<RateUS>(r, "RateUS").Field("RateUSButton", &RateUS::RateUSButton);
}

// Same pattern as RateUS. Both links ask the same linkOpened(), so it is read straight after the
// call it reports on.
void MoreGames::Awake() {
    MoreAppsButton = &gameObject().Require<engine::Button>();
    engine::Ref<VantrelAds> ads = VantrelAds::Instance();
    MoreAppsButton->onClick.AddListener([ads, this] {
        ads->MoreApps();
        PlayerNotice::Tell(world(), ads->linkOpened()
                                        ? "Opening the page of our games in your browser"
                                        : "No browser could open the page of our games here");
    });
}

void MoreGames::Bind(engine::ClassRegistry& r) {
    engine::Class<MoreGames>(r, "MoreGames").Field("MoreAppsButton", &MoreGames::MoreAppsButton);
}

// Mirror image of OnExitButtonClicked: after either click exactly one of the text and its button
// is switched on.
void privacypolicy::OnPrivacyButtonClicked() {
    scrollview->SetActive(true);
    privacyButton->SetActive(false);
}

void privacypolicy::OnExitButtonClicked() {
    scrollview->SetActive(false);
    privacyButton->SetActive(true);
}

void privacypolicy::Bind(engine::ClassRegistry& r) {
    engine::Class<privacypolicy>(r, "privacypolicy")
        .Field("scrollview", &privacypolicy::scrollview)
        .Field("privacyButton", &privacypolicy::privacyButton)
        .Method("OnPrivacyButtonClicked", &privacypolicy::OnPrivacyButtonClicked)
        .Method("OnExitButtonClicked", &privacypolicy::OnExitButtonClicked);
}

// Quits at once, without the dialog that MainMenu puts first.
void ApplicationManager::Quit() {
    world().Quit();
}

void ApplicationManager::Bind(engine::ClassRegistry& r) {
    engine::Class<ApplicationManager>(r, "ApplicationManager")
        .Method("Quit", &ApplicationManager::Quit);
}

}  // namespace game

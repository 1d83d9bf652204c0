/*
 * Runs a selection screen where the camera glides between viewpoints and the index of the current
 * one doubles as the player's choice. The next and previous handlers change only the shared index;
 * Update turns it into a viewpoint, and LateUpdate moves the camera toward that. Selecting stores
 * the index and, after a delay, goes on to the following screen.
 */
#include "game/frontend/DA666_CameraController.h"

#include "engine/data/Reflect.h"
#include "engine/data/SceneManager.h"
#include "engine/save/Store.h"
#include "game/frontend/Glide.h"
#include "game/frontend/HorseSelection.h"
#include "game/state/Prefs.h"
#include "game/state/SavedKeys.h"

namespace game {

engine::Ref<DA666_CameraController> DA666_CameraController::instance;
// Being static, the index outlives the component, so both ResetClassState and Start put it back to
// 0.
int DA666_CameraController::count = 0;

void DA666_CameraController::ResetClassState() {
    instance = {};
    count = 0;
}

void DA666_CameraController::Start() {
    instance = this;
    world().time().timeScale = 1;
    count = 0;
    Playbtn->SetActive(true);
}

void DA666_CameraController::Update() {
    // The viewpoint is looked up afresh each frame, so a value given to currentView elsewhere
    // lasts only until the next update.
    currentView = views[count];
    Playbtn->SetActive(true);
}

void DA666_CameraController::LateUpdate() {
    // The step scales with frame time: a speed of 2 over a 0.02 second frame passes a share of
    // 0.04.
    GlideToward(transform(), *currentView, world().time().deltaTime * transitionSpeed);
}

void DA666_CameraController::next() {
    // With three views the index runs 0, 1, 2 and back to 0.
    count = count + 1 == views.size() ? 0 : count + 1;
}

void DA666_CameraController::previous() {
    count = count != 0 ? count - 1 : 2;
}

void DA666_CameraController::Selected() {
    // The choice is stored at once, so stepping to another view during the wait does not change
    // what was saved.
    Prefs(*this).SetInt(keys::kRobot, count);
    Invoke("load123", kSelectedDelay);
}

void DA666_CameraController::load123() {
    // After a choice the player goes on to play: the robot selection screen's loading bar
    // when it runs here, else the screen that follows in the build order.
    if (HorseSelection* screen = HorseSelection::HorseSelection_ins.TryGet()) {
        screen->ButtonNexLevel();
        // Returning here keeps the direct load below from running on top of the selection screen's
        // own.
        return;
    }
    world().Get<engine::SceneManager>().LoadScene(world().scene().buildIndex() + 1);
}

void DA666_CameraController::Bind(engine::ClassRegistry& r) {
    engine::Class<DA666_CameraController>(r, "DA666_CameraController")
        .Field("views", &DA666_CameraController::views)
        .Field("transitionSpeed", &DA666_CameraController::transitionSpeed,
               engine::InRange(0, 1000, "a glide rate per second"))
        .Field("currentView", &DA666_CameraController::currentView)
        .Field("Playbtn", &DA666_CameraController::Playbtn)
        .Field("_player", &DA666_CameraController::_player)
        .Field("loadingSlider", &DA666_CameraController::loadingSlider)
        .Field("myslider", &DA666_CameraController::myslider)
        .Field("loadingText", &DA666_CameraController::loadingText)
        .Field("loading", &DA666_CameraController::loading)
        .Field("mslider", &DA666_CameraController::mslider)
        .Method("next", &DA666_CameraController::next)
        .Method("previous", &DA666_CameraController::previous)
        .Method("Selected", &DA666_CameraController::Selected)
        .Method("load123", &DA666_CameraController::load123);
}

}  // namespace game

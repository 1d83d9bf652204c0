/*
 * Gathers the front end's class registration and the resetting of its static state into two
 * functions, so a caller needs neither the list of classes nor their headers. A behaviour added to
 * the front end needs its Bind call here, and a line in the reset as well if it keeps static
 * fields.
 */
#include "game/frontend/FrontendClasses.h"

#include "game/frontend/CrosshairMovment.h"
#include "game/frontend/DA666_CameraController.h"
#include "game/frontend/FPSDisplay.h"
#include "game/frontend/GameSettings.h"
#include "game/frontend/HorseSelection.h"
#include "game/frontend/LevelSelection.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/MenuPanels.h"
#include "game/frontend/PlayerNotice.h"
#include "game/frontend/RobotMaterial.h"
#include "game/frontend/Rotate.h"
#include "game/frontend/SettingsScreens.h"
#include "game/frontend/csAnimationPlay.h"
#include "game/frontend/rotation.h"

namespace game {

void RegisterFrontendClasses(engine::ClassRegistry& registry) {
    MainMenu::Bind(registry);
    RateUS::Bind(registry);
    MoreGames::Bind(registry);
    privacypolicy::Bind(registry);
    ApplicationManager::Bind(registry);
    MenuPanels::Bind(registry);
    PlayerNotice::Bind(registry);
    SettingsPanel::Bind(registry);
    BindingsPanel::Bind(registry);
    ControlsPanel::Bind(registry);
    CancelCloses::Bind(registry);
    ClosedOnReopen::Bind(registry);
    LevelSelection::Bind(registry);
    HorseSelection::Bind(registry);
    DA666_CameraController::Bind(registry);
    FPSDisplay::Bind(registry);
    Rotate::Bind(registry);
    rotation::Bind(registry);
    RobotMaterial::Bind(registry);
    CrosshairMovment::Bind(registry);
    csAnimationPlay::Bind(registry);
}

// Static fields outlive the objects they refer to. PlayerNotice has its one reference emptied here
// directly, while the other two classes reset their own statics.
void ResetFrontendClassState() {
    PlayerNotice::instance = {};
    HorseSelection::ResetClassState();
    DA666_CameraController::ResetClassState();
}

}  // namespace game

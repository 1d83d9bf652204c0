/*
 * Gathers the binding of the player's component classes into one registration call and pairs it
 * with a reset for class-wide state.
 */
#include "game/player/PlayerClasses.h"

#include "game/player/AnimationController.h"
#include "game/player/HandPickUp.h"
#include "game/player/KickImact.h"
#include "game/player/MyButton.h"
#include "game/player/MyThirdPersonCharacter.h"
#include "game/player/MyThirdPersonUserControl.h"
#include "game/player/PlayersHolder.h"
#include "game/player/RO888RoboTransformControler.h"
#include "game/player/Rocketbombing.h"
#include "game/player/ShootingBullet.h"
#include "game/player/UIControlsHandler.h"
#include "game/player/WeaponController.h"

namespace game {

void RegisterPlayerClasses(engine::ClassRegistry& registry) {
    PlayersHolder::Bind(registry);
    RO888RoboTransformControler::Bind(registry);
    Rocketbombing::Bind(registry);
    WeaponController::Bind(registry);
    ShootingBullet::Bind(registry);
    FireBreatherController::Bind(registry);
    KickImact::Bind(registry);
    MyButton::Bind(registry);
    AnimationController::Bind(registry);
    RotateController::Bind(registry);
    OnValueChange::Bind(registry);
    MyThirdPersonCharacter::Bind(registry);
    MyThirdPersonUserControl::Bind(registry);
    UIControlsHandler::Bind(registry);
    HandPickUp::Bind(registry);
}

void ResetPlayerClassState() {
    // Static fields outlive the objects of a level, so values left from an earlier run would carry
    // over without this. A class that gains such state needs its own reset called here, because
    // registration does not clear anything.
    PlayersHolder::ResetClassState();
    RO888RoboTransformControler::ResetClassState();
}

}  // namespace game

/*
 * Hands one registry to the static Bind of each player-side behaviour, so every class enters its
 * own names, and gathers the reset of class-wide state in a second function. Nothing is kept here:
 * bindings go to the registry and state stays with the classes. A new behaviour belongs in the
 * first list, and in the second too if it has static fields that must start afresh.
 */
#include "game/player/PlayerClasses.h"

#include "game/player/AnimationController.h"
#include "game/player/DragonController.h"
#include "game/player/DragonUserInput.h"
#include "game/player/FormButtonLock.h"
#include "game/player/HandPickUp.h"
#include "game/player/KickImact.h"
#include "game/player/MyButton.h"
#include "game/player/MyThirdPersonCharacter.h"
#include "game/player/MyThirdPersonUserControl.h"
#include "game/player/PlayersHolder.h"
#include "game/player/RO888RoboTransformControler.h"
#include "game/player/Roboflycontroler.h"
#include "game/player/Rocketbombing.h"
#include "game/player/ShootingBullet.h"
#include "game/player/Transformation.h"
#include "game/player/UIControlsHandler.h"
#include "game/player/WeaponController.h"

namespace game {

void RegisterPlayerClasses(engine::ClassRegistry& registry) {
    PlayersHolder::Bind(registry);
    RO888RoboTransformControler::Bind(registry);
    Roboflycontroler::Bind(registry);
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
    FormControls::Bind(registry);
    HandPickUp::Bind(registry);
    Transformation::Bind(registry);
    DragonController::Bind(registry);
    DragonUserInput::Bind(registry);
    FormButtonLock::Bind(registry);
}

// Two of these resets reach past their own class: civilliansKilled and carshitcount are
// references, so zeroing them zeroes the counters in Tallies.
void ResetPlayerClassState() {
    PlayersHolder::ResetClassState();
    RO888RoboTransformControler::ResetClassState();
    Roboflycontroler::ResetClassState();
}

}  // namespace game

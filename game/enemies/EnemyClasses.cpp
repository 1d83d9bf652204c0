/*
 * Gathers the set-up of the enemy behaviours in two calls: one passes the registry to the Bind of
 * each class in turn, the other puts shared static fields back. A new behaviour has to be added to
 * the first, and to the second as well if it keeps class-wide state.
 */
#include "game/enemies/EnemyClasses.h"

#include "game/enemies/DamageManager.h"
#include "game/enemies/DestroyObject.h"
#include "game/enemies/DestroyP.h"
#include "game/enemies/EnemyRoster.h"
#include "game/enemies/EnemyShoot.h"
#include "game/enemies/HealthText.h"
#include "game/enemies/HumanoidAI.h"
#include "game/enemies/PoliceAISpawner.h"
#include "game/enemies/PoliceCar.h"
#include "game/enemies/PoliceManAI.h"
#include "game/enemies/Projectile.h"
#include "game/enemies/RobotAI.h"
#include "game/enemies/RocketColisionChecker.h"
#include "game/enemies/ShootableBox.h"
#include "game/enemies/Spawn.h"
#include "game/enemies/Spawner.h"
#include "game/enemies/Target.h"
#include "game/enemies/TempExlosionDemo.h"
#include "game/enemies/TransformableAISpawner.h"
#include "game/enemies/TurretController.h"

namespace game {

// The order matters where one class builds on another, so a base goes in before the classes
// derived from it. EnemyShoot has no line here: it declares no Bind, only a template helper for
// its derived classes.
void RegisterEnemyClasses(engine::ClassRegistry& registry) {
    DamageManager::Bind(registry);
    RocketColisionChecker::Bind(registry);
    ShootableBox::Bind(registry);
    HealthManager::Bind(registry);
    HealthText::Bind(registry);
    EnemyShoot1::Bind(registry);
    EnemyShoot2::Bind(registry);
    ShooterHealth::Bind(registry);
    ShooterGun::Bind(registry);
    PoliceAISpawner::Bind(registry);
    PoliceCar::Bind(registry);
    PoliceCarAI::Bind(registry);
    PoliceManKickStart::Bind(registry);
    PoliceManAI::Bind(registry);
    Spawner::Bind(registry);
    Spawn::Bind(registry);
    TurretController::Bind(registry);
    Target::Bind(registry);
    Projectile::Bind(registry);
    DestroyP::Bind(registry);
    DestroyObject::Bind(registry);
    TempExlosionDemo::Bind(registry);
    RobotAI::Bind(registry);
    TransformableAI::Bind(registry);
    TransformableAISpawner::Bind(registry);
    HumanoidAI::Bind(registry);
    EnemyRoster::Bind(registry);
}

// These fields belong to the class and outlive any single object, so destroying the objects does
// not clear them.
void ResetEnemyClassState() {
    DamageManager::ResetClassState();
    RocketColisionChecker::ResetClassState();
}

}  // namespace game

/*
 * Fans one call out to each behaviour's own Bind and another to the two resets of class-wide
 * state, so callers need not know the individual types.
 */
#include "game/enemies/EnemyClasses.h"

#include "game/enemies/DamageManager.h"
#include "game/enemies/HealthText.h"
#include "game/enemies/RocketColisionChecker.h"
#include "game/enemies/ShootableBox.h"

namespace game {

void RegisterEnemyClasses(engine::ClassRegistry& registry) {
    DamageManager::Bind(registry);
    RocketColisionChecker::Bind(registry);
    ShootableBox::Bind(registry);
    HealthManager::Bind(registry);
    HealthText::Bind(registry);
}

void ResetEnemyClassState() {
    DamageManager::ResetClassState();
    RocketColisionChecker::ResetClassState();
}

}  // namespace game

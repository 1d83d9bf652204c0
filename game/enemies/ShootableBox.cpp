/*
 * Takes damage off a target's health and hides the object when none is left, and registers a
 * second behaviour that has no fields or methods to bind.
 */
#include "game/enemies/ShootableBox.h"

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"

namespace game {

void ShootableBox::Bind(engine::ClassRegistry& r) {
    engine::Class<ShootableBox>(r, "ShootableBox")
        .Field("currentHealth", &ShootableBox::currentHealth)
        .Method("Damage", &ShootableBox::Damage);
}

void ShootableBox::Damage(int damageAmount) {
    currentHealth -= damageAmount;
    // Health may pass below zero: a hit of 5 on 3 leaves -2, which still hides the object.
    if (currentHealth <= 0) gameObject().SetActive(false);
}

void HealthManager::Bind(engine::ClassRegistry& r) {
    engine::Class<HealthManager>(r, "HealthManager");
}

}  // namespace game

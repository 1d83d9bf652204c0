/*
 * Fires a weapon picked by index and tells whether a target may be shot at; a bad index, an empty
 * reference or an absent component ends quietly, without an error.
 */
#include "game/enemies/Shooting.h"

#include "engine/packages/WeaponLauncher.h"

namespace game {

void FireWeapon(const engine::List<engine::Ref<engine::GameObject>>& weapons, int index) {
    if (!weapons.Contains(index)) return;
    engine::GameObject* weapon = weapons[index].TryGet();
    if (!weapon) return;
    if (auto* launcher = weapon->GetComponent<engine::WeaponLauncher>()) launcher->Shoot();
}

bool IsLiveCharacter(const engine::GameObject& target) {
    if (!target.activeInHierarchy()) return false;
    const auto* character = target.GetComponent<LiveTarget>();
    return character && !character->IsDead();
}

}  // namespace game

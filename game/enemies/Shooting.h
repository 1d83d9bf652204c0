#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"

namespace game {

// Fires the weapon launcher on `weapons[index]`; nothing when that weapon is missing.
void FireWeapon(const engine::List<engine::Ref<engine::GameObject>>& weapons, int index);

// A body enemies may fire at while it lives: the walking robot's character. Enemies know it by
// this alone, since the player's folder stands above theirs.
class LiveTarget {
public:
    virtual ~LiveTarget() = default;
    virtual bool IsDead() const = 0;
};

// Whether enemies may fire at `target`: it is active and carries the walking robot's character
// behaviour, not marked dead.
bool IsLiveCharacter(const engine::GameObject& target);

}  // namespace game
